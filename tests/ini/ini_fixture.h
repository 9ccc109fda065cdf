// A fresh, empty current directory for each settings-store test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "ini/ini.h"
#include "support/temp_dir.h"

class ini_dir_test : public ::testing::Test {
protected:
    void TearDown() override {
        set_replace_fault_hook(nullptr);
        set_boolean_value(0);
    }

    static void put(const std::string& name, const std::string& bytes) { temp_dir::write(name, bytes); }
    static std::string get(const std::string& name) { return temp_dir::read(name); }
    static bool present(const std::string& name) { return std::filesystem::exists(name); }
    // Names in the directory (for spotting left-over temporary files).
    static int entries() {
        int n = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("."))
            ++n;
        return n;
    }

    temp_dir dir_;
};

// The entry line a write forms: "%-22s = %s".
inline std::string entry(const std::string& id, const std::string& value) {
    std::string s = id;
    if (s.size() < 22) s.append(22 - s.size(), ' ');
    return s + " = " + value;
}
