// advapi32's registry calls, all of which Windows 95 has.
#include "host/ClassesRegistry_win.h"

namespace morvane {

// One table for the whole process, handed out by reference, so a replaced entry is what
// ClassesChanges::open calls from then on.
ClassesRegistryFunctions& classesRegistryFunctions() {
  static ClassesRegistryFunctions functions;
  return functions;
}

// Cut at the first NUL, which drops the terminator stored with a string; c_str() supplies one
// where the stored data has none. The REG_MULTI_SZ bytes "ab\0cd\0\0" give "ab".
std::string ClassesValue::text() const {
  const bool isText = type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
  return isText ? std::string(bytes.c_str()) : std::string();
}

ClassesValue textValue(const std::string& text) {
  ClassesValue value;
  value.type = REG_SZ;
  // setValue writes bytes.size() bytes, so the terminator has to be counted in: "abc" is held as 4
  // bytes.
  value.bytes = text + '\0';
  return value;
}

namespace {

// Asked for its size first, then read; a value that grew in between is asked again.
bool queryValue(HKEY key, const char* name, ClassesValue& value) {
  for (int tries = 0; tries < 3; ++tries) {
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
      return false;
    value.bytes.assign(size, '\0');
    const LONG read = RegQueryValueExA(key, name, nullptr, &value.type,
                                       reinterpret_cast<BYTE*>(&value.bytes[0]), &size);
    if (read == ERROR_SUCCESS) {
      // The second call may deliver fewer bytes than the first announced; left in place, the
      // padding zeros would be written back as data.
      value.bytes.resize(size);
      return true;
    }
    if (read != ERROR_MORE_DATA)
      return false;
  }
  return false;
}

bool setValue(HKEY key, const char* name, const ClassesValue& value) {
  return RegSetValueExA(key, name, 0, value.type, reinterpret_cast<const BYTE*>(value.bytes.data()),
                        static_cast<DWORD>(value.bytes.size())) == ERROR_SUCCESS;
}

bool deleteValue(HKEY key, const char* name) {
  const LONG deleted = RegDeleteValueA(key, name);
  return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

}  // namespace

bool readClassesValue(const char* path, const char* name, ClassesValue& value) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return false;
  const bool read = queryValue(key, name, value);
  RegCloseKey(key);
  return read;
}

void deleteClassesKeyIfEmpty(const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return;
  // Starting from 1, a count that was not filled in cannot pass for zero.
  DWORD subkeys = 1, values = 1;
  const bool empty =
      RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                       nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
      subkeys == 0 && values == 0;
  RegCloseKey(key);
  if (empty)
    RegDeleteKeyA(HKEY_CLASSES_ROOT, path);
}

// Each key of the path is made or opened by itself, so that every one made here is known.
HKEY ClassesChanges::open(const char* path) {
  const std::string whole = path;
  HKEY key = nullptr;
  // For "A\shell\open" the parts are "A", "A\shell" and "A\shell\open". Once no backslash is left,
  // substr takes the whole path and the loop ends. The caller closes the key returned.
  for (std::size_t end = 0; end != std::string::npos;) {
    end = whole.find('\\', end + 1);
    const std::string part = whole.substr(0, end);
    HKEY next = nullptr;
    DWORD made = 0;
    const LONG opened = classesRegistryFunctions().createKey(
        HKEY_CLASSES_ROOT, part.c_str(), 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
        &next, &made);
    if (key)
      RegCloseKey(key);
    // Keys made before the refused one stay in madeKeys_, so undo() still finds them although
    // set() records no value.
    if (opened != ERROR_SUCCESS)
      return nullptr;
    if (made == REG_CREATED_NEW_KEY)
      madeKeys_.push_back(part);
    key = next;
  }
  return key;
}

bool ClassesChanges::set(const char* path, const char* name, const ClassesValue& value) {
  HKEY key = open(path);
  if (!key)
    return false;
  // The old value must be read before the write replaces it, and is recorded only once the write
  // succeeded, so undo() restores nothing that was not changed.
  Earlier earlier{path, name, false, {}};
  earlier.existed = queryValue(key, name, earlier.value);
  const bool written = setValue(key, name, value);
  RegCloseKey(key);
  if (written)
    values_.push_back(earlier);
  return written;
}

bool ClassesChanges::remove(const char* path, const char* name) {
  HKEY key = nullptr;
  const LONG opened =
      RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
  // Nothing is created here: a missing key means the value is absent too, which is success, while
  // any other refusal is a failure.
  if (opened != ERROR_SUCCESS)
    return opened == ERROR_FILE_NOT_FOUND;
  Earlier earlier{path, name, false, {}};
  earlier.existed = queryValue(key, name, earlier.value);
  const bool removed = !earlier.existed || deleteValue(key, name);
  RegCloseKey(key);
  if (removed && earlier.existed)
    values_.push_back(earlier);
  return removed;
}

void ClassesChanges::undo() {
  // The order matters when one value changed twice: from "a" to "b" to "c" the records hold "a"
  // and "b", and restoring "b", then "a" ends at the original. An entry whose key cannot be opened
  // is skipped and the rest still go back.
  for (auto earlier = values_.rbegin(); earlier != values_.rend(); ++earlier) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, earlier->path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
      continue;
    if (earlier->existed)
      setValue(key, earlier->name, earlier->value);
    else
      deleteValue(key, earlier->name);
    RegCloseKey(key);
  }
  // A made subkey has to go before its parent, which would otherwise not be empty when tested.
  for (auto made = madeKeys_.rbegin(); made != madeKeys_.rend(); ++made)
    deleteClassesKeyIfEmpty(made->c_str());
  values_.clear();
  madeKeys_.clear();
}

}  // namespace morvane
