// A loaded model of two hexahedra (12 nodes) for the tests of the result and
// condition readers, with the status-bar lines the readers push kept for checking.
#pragma once

#include "temp_folder.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Path of a file of the two-hexahedra result fixtures.
std::string result_fixture(const std::string& name);

class LoadedModel : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a fixture file (or a file of the test folder) for reading; closed at the end.
    FILE* open_fixture(const std::string& name);
    FILE* open_text(const std::string& text);  // a temporary file holding `text`

    std::vector<std::string>& status_lines();

    TempFolder folder;

private:
    std::vector<FILE*> opened_;
};
