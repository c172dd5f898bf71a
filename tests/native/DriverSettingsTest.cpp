/*
 * Checks the in-memory settings store and the conversion from text to 16-bit numbers that feeds
 * it. The writes report acceptance as a bool, and the tests then read the field back, so a refusal
 * counts only if the old value is still there. Tests build their own MemorySettings, and the write
 * table builds one per row, so the order of rows does not matter.
 */
#include <gtest/gtest.h>

#include "Numbers.h"
#include "driver_settings/DriverSettings.h"
#include "driver_settings/Number.h"
#include "text/Digits.h"

namespace morvane {
namespace {

TEST(DriverSettings, FreshSettingsHoldTheInitialValues) {
  MemorySettings settings;
  // Every switch starts off, and the first slider at its slowest, most accurate place.
  for (const FieldInfo& info : kFields) {
    // Text fields are skipped here and compared by name below.
    if (isNumber(info.field)) {
      EXPECT_EQ(settings.number(info.field), info.field == Field::texPerspLevel ? 10 : 0)
          << info.name;
    }
  }
  EXPECT_EQ(settings.text(Field::settingName), "Your Changed Settings");
  EXPECT_EQ(settings.text(Field::applicationPath), "");
}

struct WriteCase {
  Field field;
  int value;
  bool accepted;
};

TEST(DriverSettings, WritesObeyEachFieldsRule) {
  const WriteCase cases[] = {
      {Field::doNotWaitAfter3DOps, 2, true}, {Field::doNotWaitAfter3DOps, 3, false},
      {Field::pageFlipping, 1, true},        {Field::useFastColorFill, -1, false},
      {Field::subDivideBoost, 3, false},     {Field::subDivideBoost, 2, true},
      {Field::texPerspLevel, 0, true},       {Field::texPerspLevel, 10, true},
      {Field::texPerspLevel, 11, false},     {Field::quad2Linear, 256, true},
      {Field::quad2Linear, 257, false},      {Field::quad2Linear, -1, false},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(std::string(fieldInfo(c.field).name) + " <- " + std::to_string(c.value));
    MemorySettings settings;
    // Read before the write because the starting value differs by field: a refused 11 for
    // texPerspLevel has to leave 10, not 0.
    const std::int16_t before = settings.number(c.field);
    EXPECT_EQ(settings.setNumber(c.field, static_cast<std::int16_t>(c.value)), c.accepted);
    EXPECT_EQ(settings.number(c.field), c.accepted ? c.value : before);
  }
}

TEST(DriverSettings, TextFieldsTakeAnyTextAndNumberFieldsNone) {
  MemorySettings settings;
  EXPECT_TRUE(settings.setText(Field::settingName, " a, \"b\" "));
  EXPECT_EQ(settings.text(Field::settingName), " a, \"b\" ");
  // "5" would be in range as a number, so this refusal rests on the kind of field alone.
  EXPECT_FALSE(settings.setText(Field::quad2Linear, "5"));
  EXPECT_FALSE(settings.setNumber(Field::applicationPath, 0));
}

struct ConversionCase {
  const char* text;
  bool converts;
  int value;
};

TEST(Number, ConvertsToInt16WithBankersRounding) {
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.51 is past the half and
  // gives 3. The range is judged after rounding, so 32767.4 fits as 32767 but 32767.5 would become
  // 32768 and fails.
  const ConversionCase cases[] = {
      {"0", true, 0},           {"  128  ", true, 128},   {"\t7\t", true, 7},
      {"-5", true, -5},         {"+5", true, 5},          {"2.5", true, 2},
      {"3.5", true, 4},         {"2.51", true, 3},        {"2.4999", true, 2},
      {"-2.5", true, -2},       {"-3.5", true, -4},       {".5", true, 0},
      {"1.", true, 1},          {"0.6", true, 1},         {"32767", true, 32767},
      {"-32768", true, -32768}, {"32767.4", true, 32767}, {"32767.5", false, 0},
      {"32768", false, 0},      {"-32769", false, 0},     {"99999999999999999999", false, 0},
      {"", false, 0},           {"   ", false, 0},        {"abc", false, 0},
      {"12abc", false, 0},      {"1 2", false, 0},        {"-", false, 0},
      {".", false, 0},          {"1.2.3", false, 0},      {"1e3", false, 0},
      {"0x10", false, 0},       {"- 5", false, 0},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // A marker no row converts to, which shows that a failed conversion leaves the output
    // untouched.
    std::int16_t value = 1234;
    ASSERT_EQ(toInt16(c.text, value), c.converts);
    EXPECT_EQ(value, c.converts ? c.value : 1234);
  }
}

TEST(Number, PrintsPlainDigits) {
  EXPECT_EQ(printInteger(0), "0");
  EXPECT_EQ(printInteger(256), "256");
  EXPECT_EQ(printInteger(-12), "-12");
  EXPECT_EQ(printUnsigned(4294967295ul), "4294967295");
}

TEST(DriverSettings, SetNumberFromTextFailsOnTextOrRefusedValue) {
  MemorySettings settings;
  EXPECT_TRUE(setNumberFromText(settings, Field::quad2Linear, " 128 "));
  EXPECT_FALSE(setNumberFromText(settings, Field::quad2Linear, "300"));
  EXPECT_FALSE(setNumberFromText(settings, Field::quad2Linear, "lots"));
  // The 128 of the first call outlives both failures: 300 converts but is above 256, and "lots"
  // does not convert.
  EXPECT_EQ(settings.number(Field::quad2Linear), 128);
}

}  // namespace
}  // namespace morvane
