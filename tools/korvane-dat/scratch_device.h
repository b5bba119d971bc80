// A temporary device holding one settings file, so that the tool runs the
// editor's own load and save code on it.
#pragma once

#include <string>

struct ScratchDevice {
    std::string dir; // empty when not created
};

// Creates and mounts an empty device with a \Windows folder. False (with a
// message on stderr) on failure.
bool CreateScratchDevice(ScratchDevice& device);
// Puts the host file source in place of \Windows\Korvane.dat. False (with a
// message on stderr) when source cannot be read.
bool PlaceSettingsFile(const ScratchDevice& device, const std::string& source);
// Moves the device's \Windows\Korvane.dat to the host file target, replacing
// it whole. False (with a message on stderr) on failure.
bool TakeSettingsFile(const ScratchDevice& device, const std::string& target);
void RemoveScratchDevice(ScratchDevice& device);
