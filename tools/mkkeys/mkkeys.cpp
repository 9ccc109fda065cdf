// mkkeys IN OUT: the manual page IN with its key section (the lines between
// the KEYS-TABLE and KEYS-TABLE-END comments) made from the command table,
// written to OUT. The build runs it, so the manual lists exactly the keys
// the key loop and the help page take from the table.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "core/commands.h"

namespace {

// roff text: a hyphen is "\-".
std::string roff(std::string s) {
    for (std::size_t at = 0; (at = s.find('-', at)) != std::string::npos; at += 2) s.replace(at, 1, "\\-");
    return s;
}

std::string key_section() {
    std::string out;
    for (const command& c : commands())
        if (c.keys) out += ".TP\n.B " + roff(c.keys) + "\n" + roff(c.what) + "\n";
    return out + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mkkeys IN OUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "mkkeys: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string begin = ".\\\" KEYS-TABLE", end = ".\\\" KEYS-TABLE-END";
    std::ostringstream page;
    std::string line;
    bool inside = false, found = false;
    while (std::getline(in, line)) {
        if (inside && line.starts_with(end)) {
            inside = false;
        } else if (!found && line.starts_with(begin) && !line.starts_with(end)) {
            page << line << "\n" << key_section();
            inside = found = true;
            continue;
        }
        if (!inside) page << line << "\n";
    }
    if (!found || inside) {
        std::cerr << "mkkeys: " << argv[1] << " has no KEYS-TABLE ... KEYS-TABLE-END section\n";
        return 1;
    }
    const std::string tmp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << page.str();
        if (!out.flush()) {
            std::cerr << "mkkeys: cannot write " << tmp << "\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) {
        std::cerr << "mkkeys: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
