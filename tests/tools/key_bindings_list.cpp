// Prints the row editor's binding table, one key a line: its name, a tab, the help's words.
// The documents' check holds README and the man page to it.
#include <cstdio>
#include "editing/key_bindings.hpp"
#include "text/utf8_codec.hpp"

int main()
{
    for (const KeyBinding& binding : keyBindings())
        std::printf("%s\t%s\n", encodeUtf8Lossless(Text(binding.name)).c_str(), encodeUtf8Lossless(Text(binding.does)).c_str());
    return 0;
}
