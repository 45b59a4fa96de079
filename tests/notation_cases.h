// The notation forms, at their limits and just past them, and what is text: each with the text
// that remains without its notation. Used by the notation filter's tests and the manuscript
// cells' (the view lays out what remains).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "notation_filter.h"
#include "text_of.h"

namespace habakazu {

// Each row becomes one instance of the parameterized tests, which run `text` through the filter
// whole, cut in two and one code point at a time, and expect the measures of `remains` every time.
// A row whose two texts are equal checks that marks which look like notation are kept. The rows
// share no state and the table is built anew on each call, so their order matters only to the
// order of the tests.
struct notation_case {
  // Goes through test_name to become the instance's name, so names must stay distinct after that:
  // GoogleTest refuses duplicates.
  std::string name;
  // Cut at every position, so the work grows with the square of its length.
  std::u32string text;
  // Gives the expected measures except halfwidth, which is expected to be that of `text`.
  std::u32string remains;  // the text without its notation
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of
// notation_case.
inline void PrintTo(const notation_case& c, std::ostream* out) { *out << c.name; }

// Limits on bases and readings count characters, not code points: 20 of か with U+3099 are 40 code
// points and still fit. kHeldMost bounds the code points of a whole form: the last row's base is
// one character, yet its form has kHeldMost + 5.
inline std::vector<notation_case> notation_cases() {
  // The form that opens first wins: in ｜漢［＃注］《かん》 the note is part of the base and stays. When a
  // bar's form fails, later marks are still tried: 21 kanji are too many for the bar, which stays,
  // but the reading goes as the kanji's own ruby.
  return {
      notation_case{"ruby after a bar", U"｜漢字《かんじ》です", U"漢字です"},
      notation_case{"ruby after an ASCII bar", U"|漢字《かんじ》", U"漢字"},
      notation_case{"ruby after kanji", U"漢字《かんじ》です", U"漢字です"},
      notation_case{"ruby after each kanji of the list",
                    U"々《のま》〆《しめ》〇《まる》ヶ《が》ヵ《か》𠮷《よし》\U0003134F《x》"
                    U"\u3400《x》\uF900《x》",
                    U"々〆〇ヶヵ𠮷\U0003134F\u3400\uF900"},
      notation_case{"no ruby after kana", U"かな《かな》", U"かな《かな》"},
      notation_case{"no ruby after a kanji's neighbours", U"\u33FF《x》\u9FFF《x》\U00031350《x》",
                    U"\u33FF《x》\u9FFF\U00031350《x》"},
      notation_case{"emphasis", U"《《傍点》》です", U"傍点です"},
      notation_case{"a note", U"［＃ここから2字下げ］本文", U"本文"},
      notation_case{"a note holding forms", U"［＃「漢字《かんじ》」に傍点］終", U"終"},
      notation_case{"a note closes at its first bracket", U"［＃注］］", U"］"},
      notation_case{"a note closes inside a ruby begun in it", U"［＃｜ab］《x》", U"《x》"},
      notation_case{"a ruby's base holds a note", U"｜漢［＃注］《かん》", U"漢［＃注］"},
      notation_case{"forms in a row", U"｜青空《あおぞら》と漢字《かんじ》［＃注］《《点》》",
                    U"青空と漢字点"},
      notation_case{"base of 20", U"｜" + times(U"あ", 20) + U"《よみ》", times(U"あ", 20)},
      notation_case{"base of 21 is text", U"｜" + times(U"あ", 21) + U"《よみ》",
                    U"｜" + times(U"あ", 21) + U"《よみ》"},
      notation_case{"base of 21 kanji: the kanji's ruby", U"｜" + times(U"漢", 21) + U"《よみ》",
                    U"｜" + times(U"漢", 21)},
      notation_case{"base of 20 characters of two code points",
                    U"｜" + times(U"か\u3099", 20) + U"《よみ》", times(U"か\u3099", 20)},
      notation_case{"reading of 50", U"漢《" + times(U"あ", 50) + U"》", U"漢"},
      notation_case{"reading of 51 is text", U"漢《" + times(U"あ", 51) + U"》",
                    U"漢《" + times(U"あ", 51) + U"》"},
      notation_case{"reading of 50 families", U"｜漢《" + times(U"👨\u200D👩\u200D👧", 50) + U"》",
                    U"漢"},
      notation_case{"emphasis of 50", U"《《" + times(U"あ", 50) + U"》》", times(U"あ", 50)},
      notation_case{"emphasis of 51 is text", U"《《" + times(U"あ", 51) + U"》》",
                    U"《《" + times(U"あ", 51) + U"》》"},
      notation_case{"empty forms are text", U"｜《かな》漢《》《《》》",
                    U"｜《かな》漢《》《《》》"},
      notation_case{"unclosed forms are text", U"漢《かんじ", U"漢《かんじ"},
      notation_case{"an unclosed note is text", U"［＃注", U"［＃注"},
      notation_case{"an unclosed emphasis is text", U"《《傍点》", U"《《傍点》"},
      notation_case{"a bracket without a sharp is text", U"［注］", U"［注］"},
      notation_case{"a form does not cross a line end", U"漢《かん\nじ》［＃注\n］《《a\r\nb》》",
                    U"漢《かん\nじ》［＃注\n］《《a\r\nb》》"},
      notation_case{"forms on the next line", U"［＃注\n漢《かん》\r\n｜字《じ》",
                    U"［＃注\n漢\r\n字"},
      notation_case{"a base holds no bar", U"｜ab|c《x》", U"｜abc"},
      notation_case{"a reading holds no opening mark", U"｜漢《か《な》", U"｜漢《か《な》"},
      notation_case{"a base holds no closing mark", U"｜a》b《x》", U"｜a》b《x》"},
      notation_case{"emphasis text may hold a closing mark", U"《《a》b》》", U"a》b"},
      notation_case{"emphasis inside opening marks", U"《《《傍点》》》", U"《傍点》"},
      notation_case{"emphasis, not a kanji's ruby", U"漢《《点》》", U"漢点"},
      notation_case{"after a ruby no kanji is before", U"｜漢《かん》《じ》", U"漢《じ》"},
      notation_case{"a kanji with a selector", U"葛\U000E0100《くず》", U"葛\U000E0100"},
      notation_case{"a form of too many code points is text",
                    U"｜a" + times(U"\u0301", kHeldMost) + U"《x》",
                    U"｜a" + times(U"\u0301", kHeldMost) + U"《x》"}};
}

}  // namespace habakazu
