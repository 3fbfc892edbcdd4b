#include "session/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qbkit::session {
namespace {

using platform::Adapter;
using platform::PcConfig;

TEST(ClockSetting, ReadsDateTimeAndHundredths) {
    const auto start = parse_clock_setting("2024-02-29T23:59:58.75").value;
    ASSERT_TRUE(start);
    EXPECT_EQ(start->year, 2024);
    EXPECT_EQ(start->month, 2);
    EXPECT_EQ(start->day, 29);
    EXPECT_EQ(start->hour, 23);
    EXPECT_EQ(start->minute, 59);
    EXPECT_EQ(start->second, 58);
    EXPECT_EQ(start->hundredths, 75);
    const auto plain = parse_clock_setting("1980-01-01T00:00:00").value;
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->hundredths, 0);
}

struct Refusal {
    const char* text;
    const char* problem;  // what the message says
};

TEST(ClockSetting, RefusesAnythingElseSayingWhy) {
    const char* form = "not a date and time of the form YYYY-MM-DDTHH:MM:SS[.hh]";
    const char* range = "the year must lie in 1980-2099, as DOS dates do";
    // clang-format off
    const Refusal cases[] = {
        {"",                        form},
        {"2024-01-01 00:00:00",     form},
        {"2024-1-01T00:00:00",      form},
        {"2024-01-01T00:00:00.",    form},
        {"2024-01-01T00:00:00.5",   form},
        {"2024-01-01T00:00:00.123", form},
        {"2024-01-01T00:00:00Z",    form},
        {"tomorrow",                form},
        {"1979-12-31T23:59:59",     range},
        {"2100-01-01T00:00:00",     range},
        {"0000-01-01T00:00:00",     range},
        {"2024-02-30T00:00:00",     "no such date"},
        {"2023-02-29T00:00:00",     "no such date"},
        {"2024-13-01T00:00:00",     "no such date"},
        {"2024-01-01T24:00:00",     "no such time of day"},
        {"2024-01-01T00:60:00",     "no such time of day"},
        {"2024-01-01T00:00:60",     "no such time of day"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto setting = parse_clock_setting(c.text);
        EXPECT_FALSE(setting.value) << c.text;
        EXPECT_EQ(setting.problem, c.problem) << c.text;
    }
}

PcConfig pc_setting(const char* text) {
    auto setting = parse_pc_setting(text, PcConfig{});
    EXPECT_TRUE(setting.value) << text << ": " << setting.problem;
    return setting.value.value_or(PcConfig{});
}

TEST(PcSetting, NothingGivenIsThePcAsItWas) {
    PcConfig base;
    base.adapter = Adapter::cga;
    const auto setting = parse_pc_setting("", base);
    ASSERT_TRUE(setting.value);
    EXPECT_EQ(setting.value->adapter, Adapter::cga);
    EXPECT_EQ(setting.value->drives.size(), 1u);
}

TEST(PcSetting, EachKey) {
    const PcConfig mda = pc_setting("adapter=mda,ems=64/32,mouse=3,printer=out.prn,carrier=1");
    EXPECT_EQ(mda.adapter, Adapter::mda);
    EXPECT_EQ(mda.ems_total_pages, 64);
    EXPECT_EQ(mda.ems_free_pages, 32);
    EXPECT_EQ(mda.mouse_buttons, 3);
    EXPECT_EQ(mda.printer_file, "out.prn");
    EXPECT_TRUE(mda.serial[0].carrier);
    EXPECT_FALSE(mda.serial[1].carrier);

    const PcConfig narrow = pc_setting("adapter=cga,columns=40,ems=16,mouse=0,carrier=2,com1=tx");
    EXPECT_EQ(narrow.adapter, Adapter::cga);
    EXPECT_EQ(narrow.columns, 40);
    EXPECT_EQ(narrow.ems_total_pages, 16);
    EXPECT_EQ(narrow.ems_free_pages, 16);  // all free when only the total is given
    EXPECT_EQ(narrow.mouse_buttons, 0);
    EXPECT_FALSE(narrow.serial[0].carrier);
    EXPECT_TRUE(narrow.serial[1].carrier);
    EXPECT_EQ(narrow.serial[0].transmit_file, "tx");

    PcConfig with_ems;
    with_ems.ems_total_pages = 8;
    EXPECT_FALSE(parse_pc_setting("ems=none", with_ems).value->ems_total_pages);
    EXPECT_EQ(pc_setting("adapter=ega,,").adapter, Adapter::ega);  // empty items are nothing
}

TEST(PcSetting, KeysAndWordsInAnyCaseButFileNamesAsGiven) {
    const PcConfig shouted = pc_setting("ADAPTER=MDA,Ems=None,Printer=Out.PRN");
    EXPECT_EQ(shouted.adapter, Adapter::mda);
    EXPECT_FALSE(shouted.ems_total_pages);
    EXPECT_EQ(shouted.printer_file, "Out.PRN");
    EXPECT_EQ(parse_pc_setting("adapter=cga,ADAPTER=vga", PcConfig{}).problem,
              "adapter is given twice");
}

TEST(PcSetting, TheMachinesEquipment) {
    const PcConfig small = pc_setting("memory=256,printers=0,serial=1,game=1,dos=2.11");
    EXPECT_EQ(small.conventional_kb, 256);
    EXPECT_EQ(small.printers, 0);
    EXPECT_EQ(small.serial_ports, 1);
    EXPECT_TRUE(small.game_port);
    EXPECT_EQ(small.dos_major, 2);
    EXPECT_EQ(small.dos_minor, 11);

    const PcConfig large = pc_setting("extended=15360,printers=3,serial=4,game=0,dos=6.22");
    EXPECT_EQ(large.extended_kb, 15360);
    EXPECT_EQ(large.printers, 3);
    EXPECT_EQ(large.serial_ports, 4);
    EXPECT_FALSE(large.game_port);
    EXPECT_EQ(large.dos_major, 6);
    EXPECT_EQ(large.dos_minor, 22);
    EXPECT_EQ(pc_setting("dos=5.0").dos_minor, 0);
    EXPECT_EQ(PcConfig{}.statements_per_second, 0u);
    EXPECT_EQ(pc_setting("speed=1000").statements_per_second, 1000u);
}

TEST(PcSetting, DrivesAddOrReplaceByLetter) {
    const auto here = std::filesystem::current_path();
    const auto temp = std::filesystem::temp_directory_path();
    const std::string text = "drive=d:" + temp.string() + ",drive=C:" + temp.string();
    const PcConfig config = pc_setting(text.c_str());
    ASSERT_EQ(config.drives.size(), 2u);
    EXPECT_EQ(config.drives[0].letter, 'D');
    EXPECT_EQ(config.drives[1].letter, 'C');
    EXPECT_EQ(config.drives[1].folder, temp);
    EXPECT_NE(here, temp);
}

TEST(PcSetting, RefusesSayingWhat) {
    // clang-format off
    const Refusal cases[] = {
        {"adapter=xga",            "adapter=xga: the adapter is one of mda, cga, ega, vga"},
        {"columns=132",            "columns=132: the screen has 40 or 80 columns"},
        {"columns=8O",             "columns=8O: the screen has 40 or 80 columns"},
        {"ems=32/64",              "ems=32/64: more free EMS pages than there are"},
        {"ems=lots",               "ems=lots: EMS is none, or TOTAL/FREE pages of 16 KB (TOTAL at most 2048)"},
        {"ems=4096",               "ems=4096: EMS is none, or TOTAL/FREE pages of 16 KB (TOTAL at most 2048)"},
        {"ems=-1/0",               "ems=-1/0: EMS is none, or TOTAL/FREE pages of 16 KB (TOTAL at most 2048)"},
        {"mouse=1",                "mouse=1: the mouse has 2 or 3 buttons, or 0 for no mouse driver"},
        {"memory=1024",            "memory=1024: a whole number from 16 to 640"},
        {"printers=4",             "printers=4: a whole number from 0 to 3"},
        {"serial=-1",              "serial=-1: a whole number from 0 to 4"},
        {"game=yes",               "game=yes: a whole number from 0 to 1"},
        {"extended=65536",         "extended=65536: a whole number from 0 to 65535"},
        {"speed=0",                "speed=0: a whole number from 1 to 1000000000"},
        {"speed=fast",             "speed=fast: a whole number from 1 to 1000000000"},
        {"dos=3",                  "dos=3: the DOS version is MAJOR.MINOR, 1.0 to 9.99"},
        {"dos=3.300",              "dos=3.300: the DOS version is MAJOR.MINOR, 1.0 to 9.99"},
        {"dos=0.5",                "dos=0.5: the DOS version is MAJOR.MINOR, 1.0 to 9.99"},
        {"drive=D",                "drive=D: a drive is given as LETTER:FOLDER"},
        {"drive=1:x",              "drive=1:x: a drive is given as LETTER:FOLDER"},
        {"drive=D:/no/such/folder", "drive=D:/no/such/folder: no folder /no/such/folder for drive D:"},
        {"printer=",               "printer=: the printer needs a file name"},
        {"com2=",                  "com2=: the serial port needs a file name, or pty"},
        {"com1in=",                "com1in=: the serial port's input needs a file name"},
        {"carrier=3",              "carrier=3: carrier is 1 or 2 (the serial port that detects one), or 0 for neither"},
        {"adapter",                "adapter needs a value (adapter=...)"},
        {"adapter=mda,adapter=vga", "adapter is given twice"},
        {"drive=d:/tmp,drive=D:/", "drive D is given twice"},
        {"adapter=mda,columns=40", "the monochrome adapter shows 80 columns only"},
        {"colour=yes",             "unknown setting colour (known: adapter, columns, ems, mouse, "
                                   "drive, printer, com1, com2, com1in, com2in, carrier, memory, extended, "
                                   "printers, serial, game, dos, speed)"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto setting = parse_pc_setting(c.text, PcConfig{});
        EXPECT_FALSE(setting.value) << c.text;
        EXPECT_EQ(setting.problem, c.problem) << c.text;
    }
}

}  // namespace
}  // namespace qbkit::session
