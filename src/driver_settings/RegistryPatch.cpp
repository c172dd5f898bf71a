#include "driver_settings/RegistryPatch.h"

#include "text/Digits.h"

namespace morvane {
namespace {

// The layout the patch has always had around its values, which the registry editor does not
// mind either way: ATID3D's parent key is named first, and DDHAL's header is followed by an
// empty line.
struct KeyLayout {
  DriverKey key;
  bool parentFirst;       // "[<parent>]" and an empty line before the header
  bool emptyAfterHeader;  // an empty line after the header
};
constexpr KeyLayout kKeyLayouts[] = {
    {DriverKey::atid3d, true, false},
    {DriverKey::ddhal, false, true},
};

std::string header(const std::string& path) {
  return "[HKEY_LOCAL_MACHINE\\" + path + "]\r\n";
}

std::string keyHeader(DriverKey key) {
  const std::string path = driverKeyPath(key);
  std::string text;
  for (const KeyLayout& layout : kKeyLayouts) {
    if (layout.key != key)
      continue;
    if (layout.parentFirst)
      text += header(path.substr(0, path.rfind('\\'))) + "\r\n";
    text += header(path);
    if (layout.emptyAfterHeader)
      text += "\r\n";
  }
  return text;
}

RegistryValue valueOf(const FieldInfo& info, std::int16_t value) {
  RegistryValue out;
  out.key = driverKeyPath(info.key);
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
  std::string text = "REGEDIT4\r\n\r\n";
  int count = 0;
  const auto rows = driverValuesInPatchOrder(count);
  for (int place = 0; place < count; ++place) {
    const FieldInfo& info = *rows[place];
    if (place == 0 || rows[place - 1]->key != info.key)
      text += keyHeader(info.key);
    text += valueLine(info, settings.number(info.field)) + "\r\n";
  }
  return text;
}

bool numberFromRegistry(const FieldInfo& info, const RegistryValue& value, std::int16_t& number) {
  if (value.isString != (info.patchForm == PatchForm::decimalString))
    return false;
  long read = -1;
  switch (info.patchForm) {
    case PatchForm::switchDword:
      // Only what the patch writes: another number is neither checked nor unchecked.
      if (value.number == info.onValue)
        read = 1;
      else if (value.number == 0)
        read = 0;
      break;
    case PatchForm::decimalString:
      // The patch writes plain digits; a longer text cannot be a value the slider takes.
      if (value.text.empty() || value.text.size() > 5)
        return false;
      read = 0;
      for (char c : value.text) {
        if (c < '0' || c > '9')
          return false;
        read = read * 10 + (c - '0');
      }
      break;
    case PatchForm::hexDword:
      if (value.number <= 0x7FFF)
        read = static_cast<long>(value.number);
      break;
    case PatchForm::none:
      break;
  }
  if (read < 0 || !accepts(info.field, static_cast<int>(read)))
    return false;
  number = static_cast<std::int16_t>(read);
  return true;
}

std::vector<RegistryValue> patchValues(const DriverSettings& settings) {
  std::vector<RegistryValue> values;
  for (const FieldInfo& info : kFields) {
    if (isDriverValue(info))
      values.push_back(valueOf(info, settings.number(info.field)));
  }
  return values;
}

}  // namespace morvane
