/*
 * Checks the way back from the registry to the settings, and the removal of the driver's values.
 * RecordingHost keeps a registry as a map from full path to value, along with sets of paths that
 * refuse reading or deletion. The tests usually fill it with holdEveryValue, disturb some entries,
 * run one operation, and compare what is left with the messages and icons recorded. Messages are
 * compared whole, so a change of wording, order or blank lines shows up here.
 */
#include <gtest/gtest.h>

#include "Numbers.h"
#include "RecordingHost.h"
#include "driver_settings/DriverValues.h"
#include "driver_settings/RegistryPatch.h"
#include "text/Digits.h"

namespace morvane {
namespace {

// Key and name stay unset, since the tests file the value under the path from pathOf.
RegistryValue dword(unsigned long number) {
  RegistryValue value;
  value.number = number;
  return value;
}
RegistryValue string(const char* text) {
  RegistryValue value;
  value.isString = true;
  value.text = text;
  return value;
}

TEST(DriverValues, ReadBackOnlyWhatThePatchWrites) {
  // A value has to match in both type and range. The boost is stored as 15 for on, so 15 reads as
  // 1 while a stored 1 is refused. 0x10080 is 65664, whose low 16 bits are 128: it would pass as a
  // good slider value if it were narrowed before the range check.
  const struct {
    Field field;
    RegistryValue value;
    int expected;  // -1: not taken
  } cases[] = {
      {Field::pageFlipping, dword(1), 1},       {Field::pageFlipping, dword(0), 0},
      {Field::pageFlipping, dword(2), -1},      {Field::subDivideBoost, dword(15), 1},
      {Field::subDivideBoost, dword(1), -1},    {Field::texPerspLevel, string("10"), 10},
      {Field::texPerspLevel, string("0"), 0},   {Field::texPerspLevel, string("11"), -1},
      {Field::texPerspLevel, string(" 3"), -1}, {Field::texPerspLevel, dword(3), -1},
      {Field::quad2Linear, dword(256), 256},    {Field::quad2Linear, dword(257), -1},
      {Field::quad2Linear, dword(0x10080), -1}, {Field::quad2Linear, string("128"), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fieldInfo(c.field).registryValue + std::string(" ") + c.value.text +
                 std::to_string(c.value.number));
    std::int16_t number = -1;
    const bool taken = numberFromRegistry(fieldInfo(c.field), c.value, number);
    // No accepted row expects -1, so it can mark a refusal without being mistaken for a value.
    EXPECT_EQ(taken ? number : -1, c.expected);
  }
}

// Has to build the same path as holdEveryValue does from key and name. If the two differed, a case
// would erase or replace nothing and its change would be lost.
std::string pathOf(Field field) {
  const FieldInfo& info = fieldInfo(field);
  return std::string(driverKeyPath(info.key)) + "\\" + info.registryValue;
}

// The values a registry holds in these tests unless a case changes them.
const Changes kHeld = {{kWait, 1}, {kPersp, 3}, {kQuad, 128}, {kBoost, 1}};

// A registry that holds every driver value as applying kHeld leaves them.
void holdEveryValue(RecordingHost& host) {
  MemorySettings settings;
  // A failed ASSERT returns from this helper only, and the calling test goes on with an empty
  // registry.
  ASSERT_TRUE(setNumbers(settings, kHeld));
  // Taken from patchValues, so the registry holds the types and encodings that applying writes,
  // such as 15 for a boost of 1.
  for (const RegistryValue& value : patchValues(settings))
    host.registry[value.key + "\\" + value.name] = value;
}

const char* const kNotShown = "These values were not shown; their controls keep what they had.\n";

TEST(DriverValues, ShownValuesAreNamedInTheWindowsWordsWithWhatTheRegistryHolds) {
  // Each change runs on a registry already filled from kHeld, so a row states only its difference.
  // Fields whose value is absent, refused or unreadable are expected to keep their starting
  // number.
  const struct {
    const char* what;
    void (*change)(RecordingHost&);
    std::vector<int> shown;  // the fields start as 2 0 2 7 9 0
    std::string message;     // "" for none
  } cases[] = {
      {"every value set", [](RecordingHost&) {},
       numbersWith({{kWait, 1}, {kPersp, 3}, {kQuad, 128}, {kBoost, 1}}), ""},
      {"none set", [](RecordingHost& host) { host.registry.clear(); },
       numbersWith({{kWait, 2}, {kFill, 2}, {kPersp, 7}, {kQuad, 9}}), noDriverValuesSetMessage()},
      {"one absent, one out of range, one refused",
       [](RecordingHost& host) {
         // Three different failures at once, each with its own section in the message. Page
         // flipping keeps 0, the boost keeps 0 and the colour fill keeps 2, while the other three
         // fields take the registry's values.
         host.registry.erase(pathOf(Field::pageFlipping));
         host.registry[pathOf(Field::subDivideBoost)] = dword(1);
         host.unreadable = {pathOf(Field::useFastColorFill)};
       },
       numbersWith({{kWait, 1}, {kFill, 2}, {kPersp, 3}, {kQuad, 128}}),
       std::string(kNotShown) +
           "\nNot set, so the driver uses its own default:\nPage Flipping\n"
           "\nNot a value Morvane writes (another type, or out of range):\n"
           "Sub Division Speed Boost: 1 (Morvane writes 0 or 15)\n"
           "\nCould not be read (access denied): ask an administrator.\nUse Fast Colour Fills"},
      {"each slider's value of the other kind",
       [](RecordingHost& host) {
         // Both numbers are within range, so only the type is wrong: the first slider is stored as
         // text and the second as a number. The fields keep 7 and 9.
         host.registry[pathOf(Field::texPerspLevel)] = dword(3);
         host.registry[pathOf(Field::quad2Linear)] = string("128");
       },
       numbersWith({{kWait, 1}, {kPersp, 7}, {kQuad, 9}, {kBoost, 1}}),
       std::string(kNotShown) +
           "\nNot a value Morvane writes (another type, or out of range):\n"
           "Perspective Correction, first slider: 3 (Morvane writes the text \"0\" to \"10\")\n"
           "Perspective Correction, second slider: \"128\" (Morvane writes 0 to 256)"},
      {"the largest number a DWORD holds",
       [](RecordingHost& host) { host.registry[pathOf(Field::quad2Linear)] = dword(4294967295ul); },
       numbersWith({{kWait, 1}, {kPersp, 3}, {kQuad, 9}, {kBoost, 1}}),
       std::string(kNotShown) +
           "\nNot a value Morvane writes (another type, or out of range):\n"
           "Perspective Correction, second slider: 4294967295 (Morvane writes 0 to 256)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost host;
    holdEveryValue(host);
    c.change(host);
    MemorySettings settings;
    // The starting numbers differ from kHeld in every field but page flipping, so a field that was
    // shown can be told from one that kept its number: the second slider, for example, goes from 9
    // to 128 or stays at 9.
    ASSERT_TRUE(
        setNumbers(settings, numbersWith({{kWait, 2}, {kFill, 2}, {kPersp, 7}, {kQuad, 9}})));
    showCurrentDriverValues(settings, host);
    EXPECT_EQ(numbersOf(settings), c.shown);
    // An empty text in the table means no message at all, not one message without words.
    EXPECT_EQ(host.messages,
              c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_EQ(host.messageIcons, c.message.empty()
                                     ? std::vector<MessageIcon>{}
                                     : std::vector<MessageIcon>{MessageIcon::information});
  }
}

// A user who may read none of the values is told so, never that the driver uses its defaults.
TEST(DriverValues, ValuesThisUserMayNotReadAreNeverTakenForUnset) {
  RecordingHost host;
  // The registry stays empty here, so these values are both absent and unreadable. The refusal has
  // to win, because a value that cannot be read cannot be called unset.
  for (const FieldInfo& info : kFields) {
    if (isDriverValue(info))
      host.unreadable.insert(pathOf(info.field));
  }
  MemorySettings settings;
  showCurrentDriverValues(settings, host);
  EXPECT_EQ(host.messages,
            std::vector<std::string>{std::string(kNotShown) +
                                     "\nCould not be read (access denied): ask an administrator."
                                     "\nDo not wait after doing 3D operations\nPage Flipping\n"
                                     "Use Fast Colour Fills\nPerspective Correction, first slider\n"
                                     "Perspective Correction, second slider\n"
                                     "Sub Division Speed Boost"});
}

// The messages say in words how many values there are, so the word has to follow the table.
TEST(DriverValues, MessagesCountTheValuesInWords) {
  // Words go up to twelve, and 13 is printed in digits.
  const struct {
    unsigned long count;
    const char* words;
  } counts[] = {{0, "no"}, {1, "one"}, {6, "six"}, {7, "seven"}, {12, "twelve"}, {13, "13"}};
  for (const auto& c : counts)
    EXPECT_EQ(countInWords(c.count), c.words);
  // Counted from the field table, so adding or removing a driver value makes a message with the
  // old word fail.
  int count = 0;
  for (const FieldInfo& info : kFields)
    count += isDriverValue(info) ? 1 : 0;
  // The blanks on both sides make it match a whole word, as in " six values ".
  const std::string word = " " + countInWords(static_cast<unsigned long>(count)) + " values ";
  for (const std::string& text :
       {driverDefaultsQuestion(), noDriverValuesSetMessage(), driverDefaultsGivenMessage()}) {
    EXPECT_NE(text.find(word), std::string::npos) << text;
  }
}

TEST(DriverValues, DefaultsSayWhatTheyDidAfterYesAndNothingAfterNo) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    RecordingHost host;
    holdEveryValue(host);
    host.answerYes = yes;
    giveDriverDefaults(host);
    MemorySettings settings;
    // After No the full set has to remain, and patchValues of fresh settings gives its size.
    EXPECT_EQ(host.registry.size(), yes ? 0u : patchValues(settings).size());
    // The question itself is not recorded among the messages, so No leaves the list empty.
    EXPECT_EQ(host.messages, yes ? std::vector<std::string>{driverDefaultsGivenMessage()}
                                 : std::vector<std::string>{});
    EXPECT_EQ(host.messageIcons, yes ? std::vector<MessageIcon>{MessageIcon::information}
                                     : std::vector<MessageIcon>{});
  }
}

TEST(DriverValues, DefaultsThatCannotBeRemovedOrReadBackAreNamedWithTheReason) {
  // A value that can be neither removed nor read back is listed only as unreadable, since nothing
  // shows whether it is still set. In the last row the second slider is removed but cannot be
  // confirmed, so it is named too, although only page flipping is left in the registry.
  const struct {
    const char* what;
    std::set<std::string> undeletable, unreadable;
    std::size_t left;
    std::string message;
  } cases[] = {
      {"removal refused",
       {pathOf(Field::pageFlipping)},
       {},
       1,
       "These values could not be removed, so the driver still uses them:\n\nPage Flipping: "
       "Access is denied.\n\nRemoving them needs an administrator's rights: ask an "
       "administrator."},
      {"removal and read-back refused",
       {pathOf(Field::pageFlipping)},
       {pathOf(Field::pageFlipping)},
       1,
       "Could not be read (access denied): ask an administrator.\n\nPage Flipping"},
      {"one refused each way",
       {pathOf(Field::pageFlipping)},
       {pathOf(Field::quad2Linear)},
       1,
       "These values could not be removed, so the driver still uses them:\n\nPage Flipping: "
       "Access is denied.\n\nRemoving them needs an administrator's rights: ask an "
       "administrator.\n\nCould not be read (access denied): ask an administrator.\n\n"
       "Perspective Correction, second slider"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost host;
    host.answerYes = true;
    holdEveryValue(host);
    host.undeletable = c.undeletable;
    host.unreadable = c.unreadable;
    giveDriverDefaults(host);
    // Counts what is really left: one refused removal must not stop the other values from being
    // removed.
    EXPECT_EQ(host.registry.size(), c.left);
    EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
    // One message carries all the failures, with the error icon where success has the information
    // icon.
    EXPECT_EQ(host.messageIcons, std::vector<MessageIcon>{MessageIcon::error});
  }
}

}  // namespace
}  // namespace morvane
