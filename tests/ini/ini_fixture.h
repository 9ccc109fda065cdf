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

class ini_dir_test : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "katro-ini-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        set_replace_fault_hook(nullptr);
        set_boolean_value(0);
        std::filesystem::current_path(old_cwd_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    static void put(const std::string& name, const std::string& bytes) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string get(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool present(const std::string& name) { return std::filesystem::exists(name); }
    // Names in the directory (for spotting left-over temporary files).
    static int entries() {
        int n = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("."))
            ++n;
        return n;
    }

    std::filesystem::path old_cwd_, dir_;
};

// The entry line a write forms: "%-22s = %s".
inline std::string entry(const std::string& id, const std::string& value) {
    std::string s = id;
    if (s.size() < 22) s.append(22 - s.size(), ' ');
    return s + " = " + value;
}
