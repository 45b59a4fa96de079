# The figures that README.md, doc/*.md and the manual pages quote about the code are the code's:
# the read size, the page's slices, the first of them and how many are read ahead, the longest line
# it holds, the sizes from which a second thread and a part are worth it, the most reading
# threads, the guess's bytes, the tries at a file that changes while read and how recent a file
# must be for a write to be still going on. Each sentence that quotes one is found by its wording
# below; the test fails when a figure differs from the code's or when a sentence is gone
# (reworded: update its pattern here). Run by ctest:
#   cmake -DROOT=checkout -P doc_figures.cmake
cmake_minimum_required(VERSION 3.20)

# Sentences wrap anywhere, in Japanese between two characters: the documents and the patterns
# below are compared without spaces and line breaks.
file(GLOB documents RELATIVE ${ROOT} ${ROOT}/README.md ${ROOT}/doc/*.md ${ROOT}/doc/*.1)
foreach(document IN LISTS documents)
  file(READ ${ROOT}/${document} text)
  string(REGEX REPLACE "[ \n]+" "" text_of_${document} "${text}")
endforeach()

# The value of the constant NAME defined in src/ or page/, where its definition is arithmetic on
# integers (`std::size_t{256} << 10`, `16 * 1024 * 1024`, `3`).
function(code_value name out)
  file(GLOB_RECURSE sources ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/page/*.h ${ROOT}/page/*.cpp
    ${ROOT}/windows/*.h ${ROOT}/windows/*.cpp ${ROOT}/page/*.js ${ROOT}/page/*.html)
  foreach(source IN LISTS sources)
    file(READ ${source} text)
    if(text MATCHES "[ ]${name} = ([^;]+);")
      string(REGEX REPLACE "std::[a-z0-9_]+{([0-9]+)}" "\\1" expression "${CMAKE_MATCH_1}")
      math(EXPR value "${expression}")
      set(${out} ${value} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no definition of ${name} in src/ or page/")
endfunction()

# Bytes as the documents write them: "256 KiB", "16 MiB".
function(quoted_size bytes out)
  math(EXPR mebibytes "${bytes} >> 20")
  math(EXPR kibibytes "${bytes} >> 10")
  math(EXPR below_a_mebibyte "${bytes} % 1048576")
  if(mebibytes GREATER 0 AND below_a_mebibyte EQUAL 0)
    set(${out} "${mebibytes} MiB" PARENT_SCOPE)
  else()
    set(${out} "${kibibytes} KiB" PARENT_SCOPE)
  endif()
endfunction()

# Small counts as the documents write them: "three", 二.
function(count_words count english japanese)
  set(words one two three four five six seven eight nine)
  set(kanji 一 二 三 四 五 六 七 八 九)
  math(EXPR at "${count} - 1")
  list(GET words ${at} word)
  list(GET kanji ${at} numeral)
  set(${english} ${word} PARENT_SCOPE)
  set(${japanese} ${numeral} PARENT_SCOPE)
endfunction()

# Each PATTERN (its first group the figure) must match somewhere, and every match must quote WANT.
function(quoted_as what want)
  string(REPLACE " " "" want "${want}")
  foreach(pattern IN LISTS ARGN)
    string(REPLACE " " "" pattern "${pattern}")
    set(matches 0)
    foreach(document IN LISTS documents)
      string(REGEX MATCHALL "${pattern}" found "${text_of_${document}}")
      foreach(sentence IN LISTS found)
        string(REGEX MATCH "${pattern}" figure "${sentence}")
        set(figure "${CMAKE_MATCH_1}")
        math(EXPR matches "${matches} + 1")
        if(NOT figure STREQUAL want)
          message(SEND_ERROR "${document} says ${figure} for ${what}, the code ${want}:"
                             " ${sentence}")
        endif()
      endforeach()
    endforeach()
    if(matches EQUAL 0)
      message(SEND_ERROR "no document quotes ${what} as \"${pattern}\" any more")
    endif()
  endforeach()
endfunction()

set(size "([0-9]+ [KM]iB)")

code_value(kReadSize read)
quoted_size(${read} read)
quoted_as("the read size (kReadSize)" "${read}"
  "through ${size} chunks" "in ${size} reads" "${size} のチャンク" "最後まで ${size} ずつ")

code_value(kSlice slice)
quoted_size(${slice} slice)
quoted_as("the page's slices (kSlice)" "${slice}"
  "reads the file in ${size} slices" "slices of ${size}"
  "[Ss]lices of ${size} read" "ファイルを ${size} ずつ読んで" "${size} ずつのスライス"
  "${size} のスライス")

code_value(kAskedSlice asked)
quoted_size(${asked} asked)
quoted_as("the manuscript view's slices asked of the page (kAskedSlice)" "${asked}"
  "slices of at most ${size}" "${size} までのスライス")

code_value(kFirst first)
quoted_size(${first} first)
quoted_as("the page's first slice (kFirst)" "${first}"
  "the core starts once the first ${size} has come" "コアは最初の ${size} が来れば始めます")

code_value(kBytesPerThread per_thread)
quoted_size(${per_thread} part)
math(EXPR two_threads "2 * ${per_thread}")
quoted_size(${two_threads} two_threads)
quoted_as("where a second thread reads chunks (2 × kBytesPerThread)" "${two_threads}"
  "From ${size} on, where there are two" "${size} 以上のファイルでは、プロセッサーが二つ")
quoted_as("a part's least size (kBytesPerThread)" "${part}"
  "with at least ${size} each" "それぞれ ${size} 以上の部分")
quoted_as("the bytes for each reading thread (kBytesPerThread)" "${part}"
  "threads read chunks, one for each ${size}" "${size} ごとに一つ、最大")

code_value(kMostReadingThreads most_reading)
count_words(${most_reading} most_reading_word most_reading_kanji)
quoted_as("the most reading threads (kMostReadingThreads)" "${most_reading_word}"
  "for each [0-9]+ MiB and up to ([a-z]+)")
quoted_as("the most reading threads (kMostReadingThreads)" "${most_reading_kanji}"
  "最大(一|二|三|四|五|六|七|八|九)つのスレッドがチャンクを読みます")

code_value(kGuessBytes guess)
quoted_size(${guess} guess)
quoted_as("the guess's bytes (kGuessBytes)" "${guess}"
  "the file's first ${size} suggest" "ファイルの最初の ${size} から見当")

code_value(kAhead ahead)
count_words(${ahead} ahead_word ahead_kanji)
quoted_as("the slices asked for ahead (kAhead)" "${ahead_word}"
  "slices of [0-9]+ MiB, ([a-z]+) in flight" "[0-9]+ MiB read ([a-z]+) ahead")
quoted_as("the slices asked for ahead (kAhead)" "${ahead_kanji}"
  "のスライスを(一|二|三|四|五|六|七|八|九)つ先まで")

code_value(kTries tries)
count_words(${tries} tries_word tries_kanji)
quoted_as("the tries at a file written while read (kTries)" "${tries}"
  "([0-9]+) 回続けて書き換えられた")
quoted_as("the tries at a file written while read (kTries)" "${tries_word}"
  "rewritten on ([a-z]+) tries in a row" "after ([a-z]+) tries that each"
  "measured again \\(the same ([a-z]+) tries")
quoted_as("the tries at a file written while read (kTries)" "${tries}"
  "同じく ([0-9]+) 回まで")

code_value(kClockTickSeconds tick)
quoted_as("how long a file's times may lag its write (kClockTickSeconds)" "${tick}"
  "less than ([0-9]+) seconds plus the time a slow disk" "([0-9]+) 秒に、ファイルの大きさを")
code_value(kSlowDiskBytesPerSecond slow_disk)
math(EXPR slow_disk_mb "${slow_disk} / 1000000")
quoted_as("the pace of a slow disk (kSlowDiskBytesPerSecond)" "${slow_disk_mb}"
  "at ([0-9]+) MB a second, takes" "遅いディスクが ([0-9]+) MB 毎秒")

code_value(kMostCounting most_counting)
count_words(${most_counting} most_counting_word most_counting_kanji)
quoted_as("the most counting workers (kMostCounting)" "${most_counting_word}"
  "up to ([a-z]+) workers besides the detecting one")
quoted_as("the most counting workers (kMostCounting)" "${most_counting}"
  "別の最大 ([0-9]+) つのワーカー" "from 1 to ([0-9]+)\\." "− 2（1〜([0-9]+)）")

code_value(kLongestHeldLine longest_line)
quoted_size(${longest_line} longest_line)
quoted_as("the longest line the page holds (kLongestHeldLine)" "${longest_line}"
  "置くのは 1 行 ${size} まで" "It holds lines of up to ${size}")

code_value(kHeldMost held_most)
quoted_as("the most code points a notation form holds (kHeldMost)" "${held_most}"
  "one that holds more than ([0-9]+) code points" "([0-9]+) コードポイントを超える形")
