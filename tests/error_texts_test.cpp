// The user texts, byte for byte: the Japanese words written here in UTF-8 and
// converted to code page 932 by the system's own converter.
#include <gtest/gtest.h>

#include <string>

#include "export/error_texts.h"
#include "tests/support/shift_jis.h"

namespace {

struct TextCase {
    const char* bytes;
    const char* words;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.words; }

class ErrorText : public testing::TestWithParam<TextCase> {};

TEST_P(ErrorText, IsTheWordsInShiftJis) {
    EXPECT_EQ(std::string(GetParam().bytes), Utf8ToCp932(GetParam().words));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ErrorText,
    testing::Values(TextCase{ErrorCaption, "zarvo 出力エラー"},
                    TextCase{SizeNotMultipleOf16Text, "画像の幅と高さは 16 の倍数の必要があります"},
                    TextCase{OutOfMemoryText, "メモリが足りません"},
                    TextCase{CannotOpenOutputText, "出力ファイルが開けません"},
                    TextCase{WriteFailedText, "ファイルにデータを書き込めませんでした"},
                    TextCase{FrameUnavailableText, "フレームを取得できませんでした"}));

}  // namespace
