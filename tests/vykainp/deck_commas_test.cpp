// The comma normaliser: a blank behind every comma of "vyk.inp", the protocol lines of
// each step, and the exits when the protocol, the deck or the copy cannot be opened.
#include "vykainp/deck_commas.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>
#include <string>

#include "import_support.h"

namespace {

using vykainp_test::read_text;
using vykainp_test::TempFolder;
using vykainp_test::write_text;

const char* const started = "Konvertierung abaqus.inp in abaqus1.inp gestartet\n";

TEST(DeckCommas, EveryCommaGetsOneBlankAndTheProtocolNamesEachStep) {
    TempFolder folder;
    const std::string deck = "*NODE\n1,0.,0.,0.\n2, 1.5,0,0\n*ELEMENT, TYPE=C3D4\n1,1,2,3,4\n,,\n";
    write_text(folder.path() / "vyk.inp", deck);
    write_text(folder.path() / "topo_protokoll.txt", "earlier\n");
    std::ostringstream console;
    EXPECT_EQ(vykainp::normalize_abaqus_commas(folder.path(), console), 0);
    EXPECT_EQ(read_text(folder.path() / "vyk.inp"),
              "*NODE\n1, 0., 0., 0.\n2,  1.5, 0, 0\n*ELEMENT,  TYPE=C3D4\n1, 1, 2, 3, 4\n, , \n");
    EXPECT_EQ(read_text(folder.path() / "topo_protokoll.txt"),
              std::string("earlier\n") + started +
                  "Datei abaqus.inp geoeffnet\nDatei abaqus1.inp angelegt\n"
                  "Konvertierung abaqus.inp in abaqus1.inp beendet\n\n");
    EXPECT_FALSE(vykainp_test::fs::exists(folder.path() / "abaqus1.inp"));
    EXPECT_EQ(console.str(), "");
}

// Each file that cannot be opened ends the run with status 1 and its lines; the deck
// stays as it was.
struct FailureRow {
    const char* name;
    const char* blocked;   // a folder stands where this file should be; "" for none
    bool deck;             // whether "vyk.inp" exists
    const char* protocol;  // the protocol afterwards
    const char* console;
};

class DeckCommaFailures : public ::testing::TestWithParam<FailureRow> {};

TEST_P(DeckCommaFailures, EndWithStatusOneAndSayWhy) {
    const FailureRow& row = GetParam();
    TempFolder folder;
    if (row.deck) write_text(folder.path() / "vyk.inp", "1,2\n");
    if (*row.blocked) vykainp_test::fs::create_directory(folder.path() / row.blocked);
    std::ostringstream console;
    EXPECT_EQ(vykainp::normalize_abaqus_commas(folder.path(), console), 1);
    if (std::string(row.blocked) != "topo_protokoll.txt") {
        EXPECT_EQ(read_text(folder.path() / "topo_protokoll.txt"), row.protocol);
    }
    EXPECT_EQ(console.str(), row.console);
    if (row.deck) {
        EXPECT_EQ(read_text(folder.path() / "vyk.inp"), "1,2\n");
    }
}

// A deck that is a FIFO or a device (a link to /dev/zero) is named as what it is, not
// asked to be made, and the run ends at once instead of waiting for a writer.
TEST(DeckCommas, ADeckThatIsNoFileIsNamedAsWhatItIs) {
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "link to /dev/zero");
        TempFolder folder;
        const vykainp_test::fs::path deck = folder.path() / "vyk.inp";
        if (fifo)
            ASSERT_EQ(mkfifo(deck.c_str(), 0644), 0);
        else
            vykainp_test::fs::create_symlink("/dev/zero", deck);
        std::ostringstream console;
        EXPECT_EQ(vykainp::normalize_abaqus_commas(folder.path(), console), 1);
        EXPECT_EQ(read_text(folder.path() / "topo_protokoll.txt"),
                  std::string(started) + "Kann Datei abaqus.inp nicht oeffnen!\nabaqus.inp " +
                      (fifo ? "ist eine benannte Pipe, keine Datei\n" : "ist ein Geraet, keine Datei\n"));
        EXPECT_EQ(console.str(), "");
        EXPECT_FALSE(vykainp_test::fs::exists(folder.path() / "abaqus1.inp"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DeckCommaFailures,
    ::testing::Values(FailureRow{"NoProtocol", "topo_protokoll.txt", true, "", "Kann Protokolldatei nicht anlegen!\n"},
                      FailureRow{
                          "NoDeck", "", false,
                          "Konvertierung abaqus.inp in abaqus1.inp gestartet\nKann Datei abaqus.inp nicht oeffnen!\n"
                          "Bitte Inputdatei abaqus.inp anlegen!\n",
                          ""},
                      FailureRow{"NoCopy", "abaqus1.inp", true,
                                 "Konvertierung abaqus.inp in abaqus1.inp gestartet\nDatei abaqus.inp geoeffnet\n"
                                 "Kann Datei abaqus1.inp nicht anlegen!\n",
                                 ""}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

}  // namespace
