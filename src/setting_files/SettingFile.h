// Setting files (.mvs): single-byte text, CR LF after each line. The head (the header, fifty
// hyphens, an empty line), then one line for each field of kFields, in the order of their
// fileLine: the numbers as integers, the texts as they stand.
#pragma once

#include <cstddef>
#include <string>

#include "driver_settings/DriverSettings.h"
#include "host/Host.h"

namespace morvane {

extern const char* const settingFileHeader;
extern const char* const invalidSettingFileMessage;
// A line is read up to this many characters and the rest of it is skipped, so that a file of any
// size is read in bounded memory. No real line reaches it: Windows starts no command line of
// 32,767 characters or more (the application's line), and a setting's name is a few words.
extern const std::size_t longestSettingLine;  // 32,767

// The file's lines for the current values.
std::string writeSettingFile(const DriverSettings& settings);

// Reads the file at path into settings, one line per item; only the file's lines are read,
// each cut at longestSettingLine. A file that cannot be opened brings up the invalid setting file
// message and changes nothing. A first line other than the header (letter case counts), or a
// read that fails part way, brings up the same message, and what there is is read all the same.
// A missing number line writes the last number read again (the empty number, 0, before any and
// after a text); a missing text line reads as the empty text. A value that does not convert or that
// its field refuses leaves that field as it was.
enum class SettingFileRead {
  notOpened,  // nothing was changed
  invalid,    // without the header, or cut short: what there was has been read
  valid,
};
// Whether the file's first line is the header, as a setting file saved under any name begins
// (the Save dialog adds no ending to a name typed without one). Reads no more than that line's
// length, and says nothing when the file cannot be opened.
bool beginsAsSettingFile(const std::string& path, Host& host);

SettingFileRead readSettingFile(const std::string& path, DriverSettings& settings, Host& host);

}  // namespace morvane
