#include "setting_files/SettingFile.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "driver_settings/Number.h"
#include "setting_files/LineCutter.h"
#include "text/Digits.h"
#include "text/Letters.h"

namespace morvane {

const char* const settingFileHeader = "Morvane Config File - Halvorsk";
const char* const invalidSettingFileMessage = "This is not a valid Morvane Config File";
const std::size_t longestSettingLine = 32767;

namespace {

const char* const kSeparator = "--------------------------------------------------";

// Hands out the lines read, one at a time. A read past the last one fails and leaves the
// caller's holder alone.
class LineReader {
 public:
  explicit LineReader(const std::vector<std::string>& lines) : lines_(lines) {}

  bool next(std::string& holder) {
    if (next_ >= lines_.size())
      return false;
    holder = lines_[next_++];
    return true;
  }

 private:
  const std::vector<std::string>& lines_;
  std::size_t next_ = 0;
};

// Keeps the first bytes of a file, as many as a header line and its end take, and no more.
class HeadSink final : public ByteSink {
 public:
  explicit HeadSink(std::size_t size) : size_(size) {}
  bool take(const char* data, std::size_t size) override {
    head_.append(data, std::min(size, size_ - head_.size()));
    return head_.size() < size_;
  }
  const std::string& head() const { return head_; }

 private:
  std::size_t size_;
  std::string head_;
};

}  // namespace

bool beginsAsSettingFile(const std::string& path, Host& host) {
  const std::string header = settingFileHeader;
  HeadSink sink(header.size() + 2);
  if (host.readFile(path, sink) == FileRead::notOpened)
    return false;
  const std::string& head = sink.head();
  if (head.compare(0, header.size(), header) != 0 || head.size() < header.size())
    return false;
  // The line ends there: with CR LF, LF alone, or the end of the file.
  const std::string end = head.substr(header.size());
  return end.empty() || end[0] == '\n' || end == "\r" || end == "\r\n";
}

std::string writeSettingFile(const DriverSettings& settings) {
  std::string text = std::string(settingFileHeader) + "\r\n" + kSeparator + "\r\n\r\n";
  for (const FieldInfo* row : fieldsInFileOrder()) {
    const FieldInfo& info = *row;
    text += isNumber(info.field) ? printInteger(settings.number(info.field))
                                 : settings.text(info.field);
    text += "\r\n";
  }
  return text;
}

SettingFileRead readSettingFile(const std::string& path, DriverSettings& settings, Host& host) {
  // A file that cannot be opened changes nothing: the values on the window may be work not saved
  // yet. One whose reading fails part way ends there, and a line that the failure cut short is
  // not taken.
  LineCutter cutter(kSettingFileLines, longestSettingLine);
  const FileRead read = host.readFile(path, cutter);
  if (read == FileRead::notOpened) {
    host.messageBox(invalidSettingFileMessage, MessageIcon::none);
    return SettingFileRead::notOpened;
  }
  const bool readWhole = read == FileRead::whole;
  if (readWhole)
    cutter.finish();
  LineReader reader(cutter.lines());

  // A text line missing from the file reads as the empty text. Carrying the last text read
  // forward instead would turn the header, or the setting's name, into the application, which
  // a command-line start then runs.
  std::string textHolder;
  auto readText = [&reader, &textHolder] {
    if (!reader.next(textHolder))
      textHolder.clear();
  };
  std::string numberHolder;  // the empty number, which converts to 0
  readText();
  // A read that failed part way is told as a file that cannot be read: what came before the
  // failure may look right, but the file was not read.
  const bool valid = readWhole && textHolder == settingFileHeader;
  if (!valid)
    host.messageBox(invalidSettingFileMessage, MessageIcon::none);
  readText();  // the hyphens
  readText();  // the empty line

  for (const FieldInfo* row : fieldsInFileOrder()) {
    const FieldInfo& info = *row;
    if (isNumber(info.field)) {
      reader.next(numberHolder);
      const std::string_view number = trimBlanks(numberHolder);
      if (number.empty()) {
        settings.setNumber(info.field, 0);
      } else {
        setNumberFromText(settings, info.field, std::string(number));
      }
    } else {
      readText();
      settings.setText(info.field, textHolder);
      // A number that stands after a text came later than the texts: a file saved before it
      // stops short of its line, and the number from before the texts must not turn it on.
      numberHolder.clear();
    }
  }
  return valid ? SettingFileRead::valid : SettingFileRead::invalid;
}

}  // namespace morvane
