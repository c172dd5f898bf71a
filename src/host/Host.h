// The few services of Windows that the program's logic calls, and nothing else. A failure is
// returned as false; callers carry on with their next step.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace morvane {

// Takes a file's bytes piece by piece, in order, while it wants more.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Returns false when it needs nothing more of the file.
  virtual bool take(const char* data, std::size_t size) = 0;
};

enum class WindowMode { hidden, normalFocus };

// How far a file's read came.
enum class FileRead {
  notOpened,  // missing, a folder, a device, locked, or refused: nothing of it was read
  cutShort,   // opened, but a read failed part way
  whole,      // read to its end, or as far as the sink wanted
};

enum class DialogForm { open, save };

// The icon a message box shows: a failure gets the error sign, news the information sign. Only
// the setting file's own message has none, as it always had.
enum class MessageIcon { none, information, error };

// A program this process started, by its system-wide process id; 0 is none.
using ProcessId = unsigned long;

// One value under HKEY_LOCAL_MACHINE, as the registry holds it: a string or a DWORD.
struct RegistryValue {
  std::string key;  // below HKEY_LOCAL_MACHINE
  std::string name;
  bool isString = false;
  std::string text;
  unsigned long number = 0;
};

// What reading one registry value found.
enum class RegistryRead {
  absent,     // no such value, or no such key
  denied,     // the key or the value may not be read by this user: whether it is there is unknown
  otherType,  // there, but neither a string nor a DWORD
  read,       // a string or a DWORD, now in the value
};

// One registry value exactly as it is stored, whatever its type: what a put-back gives back.
struct StoredValue {
  bool known = false;    // false when it could not be read: what it holds is not known
  bool present = false;  // known and there
  unsigned long type = 0;
  std::string data;
};
inline bool operator==(const StoredValue& a, const StoredValue& b) {
  return a.known == b.known && a.present == b.present &&
         (!a.present || (a.type == b.type && a.data == b.data));
}
inline bool operator!=(const StoredValue& a, const StoredValue& b) {
  return !(a == b);
}

// A game started to be followed, with whatever it starts; 0 is none.
using GameId = unsigned long;
// How often a followed game is looked at, waiting with or without the window: its values go back
// this late at most, and a waiting Morvane costs no CPU worth measuring.
constexpr unsigned kGameLookMs = 500;

struct FileDialogRequest {
  std::string title;
  std::string initialName;
  std::string defaultExtension;
  DialogForm form = DialogForm::open;
  bool mustExist = false;  // the dialog takes only the name of an existing file
};

class Host {
 public:
  virtual ~Host() = default;

  // kernel32's own contract: fills the buffer and returns the length written, or, when the
  // buffer is too small, writes nothing and returns the size needed including the final NUL;
  // 0 on failure. On Terminal Server this is the user's own Windows directory.
  virtual unsigned GetWindowsDirectoryA(char* buffer, unsigned capacity) = 0;
  // The Windows directory that the system itself was installed to and that all users share,
  // whole; "" where Windows has no such call (95, 98, ME and NT 4, where there is only one
  // Windows directory) or it fails.
  virtual std::string systemWindowsDirectory() = 0;

  // Starts a command line and returns at once. A non-empty `application` is the program file
  // by its full path and nothing else may start: no folder is searched. With an empty one the
  // program is the command line's first part, found the way Windows finds it. With `started`,
  // the process id is stored there (0 on failure) and the host keeps hold of the process until
  // answerImporter lets it go; without, the process is never waited for.
  virtual bool startProgram(const std::string& application, const std::string& commandLine,
                            WindowMode mode, ProcessId* started) = 0;
  // Until a process held since startProgram ends, or for at most `milliseconds`: lets it take
  // the foreground as the caller may, and answers each of its question boxes once with Enter,
  // whether the box has the keyboard focus or has come up behind another program's window (a
  // window of any other process gets nothing), then lets go of the process. True when the
  // process ended. The caller's windows keep painting and answering meanwhile, but take no
  // keys or clicks, so that no second command starts inside the one that waits.
  virtual bool answerImporter(ProcessId process, unsigned milliseconds) = 0;
  // Whether a process shows a window: a visible top-level window of its own, such as a question
  // still waiting for its answer.
  virtual bool showsWindow(ProcessId process) = 0;
  // Applies of every Morvane process take turns, across the sessions of one machine from
  // Windows 2000 on: waits up to `milliseconds` for the one under way to unlock, the caller's
  // windows alive as above; false when the wait ran out and the turn was not had.
  virtual bool lockApplies(unsigned milliseconds) = 0;
  virtual void unlockApplies() = 0;
  // Whether the registry holds every one of `values`, each as a value of its own type and
  // content. Where a 32-bit program has a registry view of its own (64-bit Windows), a value
  // counts in either view: the importer there may be the 64-bit or the 32-bit editor.
  virtual bool registryHolds(const std::vector<RegistryValue>& values) = 0;

  // One value under HKEY_LOCAL_MACHINE, `value.key` and `value.name` given: its type and content
  // go into `value`. Read where registryHolds reads first; on 64-bit Windows, a value absent
  // there is read in the other view. A refusal in either view is `denied`, never `absent`.
  virtual RegistryRead readRegistry(RegistryValue& value) = 0;
  // Deletes one value, never its key, in every view registryHolds reads; a value already absent
  // counts as deleted. False on failure, with failureReason and failureIsDenied telling why.
  virtual bool deleteRegistryValue(const std::string& key, const std::string& name) = 0;
  // Whether the last failure was one of rights ("Access is denied.").
  virtual bool failureIsDenied() = 0;
  // The views registryHolds reads, 0 first: 1, or 2 where a 32-bit program has a view of its own.
  virtual int registryViews() = 0;
  // One value under HKEY_LOCAL_MACHINE in one view, its type and bytes whatever they are; an
  // absent value or key is known and not present, one that cannot be read is not known.
  virtual StoredValue readStoredValue(int view, const char* key, const char* name) = 0;
  // Gives the value exactly that type and those bytes, or removes it where `value` is not present
  // (a value already absent counts as removed); never its key. False on failure, with
  // failureReason telling why.
  virtual bool writeStoredValue(int view, const char* key, const char* name,
                                const StoredValue& value) = 0;

  // Starts a game as startProgram starts a program with a normal focused window, and follows it
  // and every program it starts, as far as the system lets them be followed.
  virtual bool startGame(const std::string& commandLine, GameId& game) = 0;
  // Whether the game, or anything followed of what it started, still runs. Once it says no, the
  // host has let go of the game.
  virtual bool gameRunning(GameId game) = 0;
  // Waits without a window until gameRunning says no, looking at a low rate.
  virtual void waitForGame(GameId game) = 0;
  // A mark that stays live while this process holds it, for other processes to ask about: a
  // name of letters, digits and '.', "" on failure. It goes when dropped or when the process ends,
  // however it ends.
  virtual std::string takeLiveMark() = 0;
  virtual bool markIsLive(const std::string& mark) = 0;
  virtual void dropLiveMark(const std::string& mark) = 0;

  virtual bool changeDirectory(const std::string& directory) = 0;
  // Modal, one OK button, under the title "Morvane"; owned by the main window while it shows.
  virtual void messageBox(const std::string& text, MessageIcon icon) = 0;
  // Yes and No, No the default button, with the question sign; true for Yes.
  virtual bool askYesNo(const std::string& text) = 0;
  // The chosen full path, or false when the user cancels.
  virtual bool fileDialog(const FileDialogRequest& request, std::string& chosen) = 0;
  // The process's whole command line, program name first, as Windows gives it.
  virtual std::string commandLine() = 0;
  // Closes the main window and ends the process at once with this exit code.
  virtual void endProcess(int exitCode) = 0;

  // The full path of the program file that `name` names, found as Windows finds the program
  // of a command line: ".exe" added to a name without an extension, and a name without a
  // folder searched for in the usual folders and on the search path; "" when there is none.
  virtual std::string findProgram(const std::string& name) = 0;
  // Whether `path` names a file (not a folder) that exists; relative to the current folder.
  virtual bool fileExists(const std::string& path) = 0;
  // Whether `path` names an existing folder; relative to the current folder.
  virtual bool folderExists(const std::string& path) = 0;
  // The system's own words for why the last writeFile, startProgram or findProgram that failed
  // did so ("Access is denied."); "" when it gave none.
  virtual std::string failureReason() = 0;
  // The full path of this process's own exe.
  virtual std::string ownExePath() = 0;
  // Whether the program file at `path` is a Morvane: this very exe, compared as a file (so any
  // name of it counts), or any exe whose version resource names Morvane as its product.
  virtual bool isMorvane(const std::string& path) = 0;
  // The mark a headless Morvane leaves in the environment of the game it starts, which whatever
  // that game starts inherits: "" when this process was started under none. And the mark set
  // for what this process starts from now on.
  virtual std::string headlessMark() = 0;
  virtual void markHeadless(const std::string& mark) = 0;
  // A file's identity, the same for every name it has (long or 8.3, any letter case, through any
  // folder), made of letters, digits and '-' only; "" when it is not known.
  virtual std::string fileIdentity(const std::string& path) = 0;
  // The full path of `path`, spelled so that two names of one existing file compare equal
  // letter case aside (short or long folder names, relative parts); `path` itself on failure.
  virtual std::string fullPath(const std::string& path) = 0;

  // Each file is open only within one call. A read hands the file to the sink from its start,
  // in pieces of bounded size, until the end or until the sink wants no more. A write replaces
  // the file completely or, when it fails, leaves what was there untouched.
  virtual FileRead readFile(const std::string& path, ByteSink& sink) = 0;
  virtual bool writeFile(const std::string& path, const std::string& bytes) = 0;
  // Removes a file; one already gone counts as removed.
  virtual bool removeFile(const std::string& path) = 0;
};

}  // namespace morvane
