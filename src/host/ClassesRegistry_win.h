// Values and keys under HKEY_CLASSES_ROOT as the file type needs them: any value read whole at its
// real size and written back with its own type, keys removed only once nothing is left in them,
// and a turn's changes recorded so that a step that fails can put back every one before it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace morvane {

// The registry call through which every key of a change is made or opened. A test replaces it to
// refuse a key, as Windows refuses one to a user without the rights (Wine ignores key rights).
struct ClassesRegistryFunctions {
  decltype(&RegCreateKeyExA) createKey = RegCreateKeyExA;
};
ClassesRegistryFunctions& classesRegistryFunctions();

// A value as the registry holds it: its type and its bytes.
struct ClassesValue {
  DWORD type = REG_NONE;
  std::string bytes;
  // The text of a string value (REG_SZ, REG_EXPAND_SZ, or REG_MULTI_SZ's first string): "" for
  // any other type.
  std::string text() const;
};
ClassesValue textValue(const std::string& text);

// A value of the key at `path` ("" for the key's default value); false when there is none.
bool readClassesValue(const char* path, const char* name, ClassesValue& value);
// Deletes the key at `path` when it holds no subkey and no value: Windows 95, 98 and ME would
// delete a key together with its subkeys, which may be another program's.
void deleteClassesKeyIfEmpty(const char* path);

// Changes to values, each recorded with what it changed.
class ClassesChanges {
 public:
  // Sets a value, making the keys on its path that are missing. `path` and `name` must outlive
  // the changes.
  bool set(const char* path, const char* name, const ClassesValue& value);
  // Deletes a value; one that is not there counts as deleted.
  bool remove(const char* path, const char* name);
  // Puts back every value changed, last first, and deletes each key made, once it is empty.
  void undo();

 private:
  // Paths and names are the caller's constants, which outlive the changes.
  struct Earlier {
    const char* path;
    const char* name;
    bool existed;
    ClassesValue value;
  };
  HKEY open(const char* path);
  std::vector<Earlier> values_;
  std::vector<std::string> madeKeys_;  // in the order made, so each one's parent before it
};

}  // namespace morvane
