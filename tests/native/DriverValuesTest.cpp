#include <gtest/gtest.h>

#include "RecordingHost.h"
#include "driver_settings/DriverValues.h"
#include "driver_settings/RegistryPatch.h"

namespace morvane {
namespace {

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
    EXPECT_EQ(taken ? number : -1, c.expected);
  }
}

// The question says in words how many values go, so the word has to follow the table.
TEST(DriverValues, DefaultsQuestionCountsTheValuesItRemoves) {
  const char* const words[] = {"no",  "one",   "two",   "three", "four", "five",
                               "six", "seven", "eight", "nine",  "ten"};
  int count = 0;
  for (const FieldInfo& info : kFields)
    count += isDriverValue(info) ? 1 : 0;
  ASSERT_LT(count, 11);
  EXPECT_NE(std::string(driverDefaultsQuestion).find(std::string(" ") + words[count] + " values "),
            std::string::npos)
      << driverDefaultsQuestion;
}

TEST(DriverValues, DefaultsThatCannotBeRemovedAreNamedWithTheReason) {
  RecordingHost host;
  host.answerYes = true;
  for (const FieldInfo& info : kFields) {
    if (isDriverValue(info))
      host.registry[std::string(driverKeyPath(info.key)) + "\\" + info.registryValue] = dword(1);
  }
  const std::string flip = std::string(driverKeyPath(DriverKey::ddhal)) + "\\PageFlipping";
  host.undeletable = {flip};
  giveDriverDefaults(host);
  EXPECT_EQ(host.registry.size(), 1u);
  EXPECT_EQ(host.messages, std::vector<std::string>{
                               "These values could not be removed, so the driver still uses "
                               "them:\n\nPageFlipping: Access is denied.\n\nRemoving them needs an "
                               "administrator's rights: ask an administrator."});
  EXPECT_EQ(host.messageIcons, std::vector<MessageIcon>{MessageIcon::error});
}

}  // namespace
}  // namespace morvane
