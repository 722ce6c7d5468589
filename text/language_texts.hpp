// The languages whose letters decide a description file's code page, each with a stretch of
// everyday prose: what the letter-pair model learns which letters follow which from.
#pragma once
#include <span>
#include <string_view>

enum class Language {
    French, German, Spanish, Portuguese, Italian, Danish, Swedish, Dutch,
    Polish, Czech, Hungarian,
    Russian, Ukrainian,
    ChineseSimplified, ChineseTraditional, Japanese,
};
constexpr int kLanguageCount = 16;

// Han characters and kana rather than letters in words.
bool isCjkLanguage(Language language);
// The prose of a language, UTF-8.
std::string_view languageText(Language language);
// Every language, in the order of the enum.
std::span<const Language> allLanguages();
