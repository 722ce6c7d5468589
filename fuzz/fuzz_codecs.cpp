// Decoding then encoding gives the input bytes back, for every codec and the encoding chosen.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include "text/code_page.hpp"
#include "text/cp437.hpp"
#include "text/encoding_detection.hpp"
#include "text/text_encoding.hpp"
#include "text/utf16_codec.hpp"
#include "text/utf8_codec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (encodeUtf8Lossless(decodeUtf8Lossless(bytes)) != bytes) std::abort();
    const auto cp437 = encodeCp437(decodeCp437(bytes));
    if (!cp437 || *cp437 != bytes) std::abort();
    // Both byte orders must also give back inputs of odd length, whose last byte has no partner
    // for a 16-bit unit.
    for (bool bigEndian : {false, true})
        if (encodeUtf16(decodeUtf16(bytes, bigEndian), bigEndian) != bytes) std::abort();
    const FileEncoding encoding = detectEncoding(bytes);
    const auto again = encodeFileText(decodeFileText(bytes, encoding), encoding);
    // The byte order mark is put back in front because encodeFileText's result is compared without
    // it; a result holding no value aborts too.
    if (!again || byteOrderMark(encoding) + *again != bytes) std::abort();
    for (FileEncoding page : kLegacyCodePages)
        if (encodeCodePage(decodeCodePage(bytes, page), page) != bytes) std::abort();
    // The callback accepts names of even length, so two characters pass and three fail; its answer
    // depends on the name alone and repeats when an input is replayed.
    const FileEncoding chosen = chooseFileEncoding(bytes, [](const Text& name) { return name.size() % 2 == 0; });
    const auto chosenAgain = encodeFileText(decodeFileText(bytes, chosen), chosen);
    if (!chosenAgain || byteOrderMark(chosen) + *chosenAgain != bytes) std::abort();
    return 0;
}
