// The stored help and about pictures, in the snapshot layout (character,
// then attribute, for every cell, row by row).
#pragma once

#include <array>
#include <span>

constexpr int HELP_W = 61, HELP_H = 19;    // shown at (10,4)-(70,22)
constexpr int ABOUT_W = 76, ABOUT_H = 16;  // shown at (3,5)-(78,20)

const std::array<unsigned char, HELP_W * HELP_H * 2>& help_picture();
const std::array<unsigned char, ABOUT_W * ABOUT_H * 2>& about_picture();
