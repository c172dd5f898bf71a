#include "driver_settings/RegistryPatch.h"

#include <array>

#include "text/Digits.h"

namespace morvane {
namespace {

constexpr int kPatchLines = 13;

const char* const kAtid3d = "SOFTWARE\\ATI Technologies\\3D\\ATID3D";
const char* const kDdhal = "SOFTWARE\\ATI Technologies\\DDHAL";
// The patch's lines under the DDHAL key's header; those above it are ATID3D's.
constexpr int kDdhalHeaderLine = 9;

RegistryValue valueOf(const FieldInfo& info, std::int16_t value) {
  RegistryValue out;
  out.key = info.patchLine > kDdhalHeaderLine ? kDdhal : kAtid3d;
  out.name = info.registryValue;
  switch (info.patchForm) {
    case PatchForm::switchDword:
      out.number = isOn(value) ? info.onValue : 0u;
      break;
    case PatchForm::decimalString:
      out.isString = true;
      out.text = printInteger(value);
      break;
    case PatchForm::hexDword:
      out.number = static_cast<unsigned>(static_cast<int>(value));
      break;
    case PatchForm::none:
      break;
  }
  return out;
}

std::string valueLine(const FieldInfo& info, std::int16_t value) {
  const RegistryValue held = valueOf(info, value);
  const std::string line = "\"" + held.name + "\"=";
  if (held.isString)
    return line + "\"" + held.text + "\"";
  // The importer reads the digits after "dword:" as hexadecimal, so a slider's position is
  // written in hexadecimal too; decimal digits would reach the driver as another number.
  return line + "dword:" + printHex8(static_cast<unsigned>(held.number));
}

}  // namespace

std::string registryPatch(const DriverSettings& settings) {
  std::array<std::string, kPatchLines + 1> lines;  // 1-based
  lines[1] = "REGEDIT4";
  lines[3] = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ATI Technologies\\3D]";
  lines[5] = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ATI Technologies\\3D\\ATID3D]";
  lines[kDdhalHeaderLine] = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ATI Technologies\\DDHAL]";
  for (const FieldInfo& info : kFields) {
    if (info.patchForm != PatchForm::none) {
      lines[info.patchLine] = valueLine(info, settings.number(info.field));
    }
  }
  std::string text;
  for (int line = 1; line <= kPatchLines; ++line)
    text += lines[line] + "\r\n";
  return text;
}

std::vector<RegistryValue> patchValues(const DriverSettings& settings) {
  std::vector<RegistryValue> values;
  for (const FieldInfo& info : kFields) {
    if (info.patchForm != PatchForm::none)
      values.push_back(valueOf(info, settings.number(info.field)));
  }
  return values;
}

}  // namespace morvane
