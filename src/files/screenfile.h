// Screen files: the heart-code and ASCII writers, the reader, and the save
// and load commands.
#pragma once

#include <span>
#include <string>

// Writers: the first currcol - 1 rows of a canvas snapshot (screen rows
// 2..25, 3,840 bytes). True when the file was written.
bool SaveToWwiv(const std::string& name, std::span<const unsigned char> snapshot);
bool SaveToAscii(const std::string& name, std::span<const unsigned char> snapshot);
// Readers: 0 when typed onto the screen, 1 on failure.
int loadfile2(const std::string& name);
int loadwwivfile2(const std::string& name, int section);
int Findmenus(const std::string& name);

// Commands.
int savescrn();
int loadfile();
int loadwwivfile();

// Writes the whole canvas to a new emergency file next to the current file
// when the drawing has unsaved changes (a dropped connection). Safe to call
// from the key loop's context only.
void emergency_save();
