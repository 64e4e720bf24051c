#pragma once
// A fuzz target's body is written once and built two ways:
//
//   CANDY_FUZZ_TARGET(SceneFile) {           // `input` is the bytes to try
//       ...
//   }
//
// In the fuzz build (CANDY_FUZZ_BUILD, one program per target) the body is libFuzzer's
// LLVMFuzzerTestOneInput. In the normal test build it is the GoogleTest FuzzReplay.SceneFile,
// which feeds it every seed seeds.txt lists for the target and every input kept in
// regressions/SceneFile/.
//
// A body catches the errors the game reports (AssetError, ScriptedInputError): those are answers.
// Anything else that escapes is a crash in the fuzz build and a failure naming the input in the
// replay; so is a broken Expect().

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace candyfuzz {

using Body = void (*)(std::string_view input);

/// Feeds `body` each seed and regression input of `target`, one after another; an exception that
/// escapes fails the test with the input's file.
void Replay(const char* target, Body body);

/// What must hold for every input: throws std::logic_error with `what` when `ok` is false.
void Expect(bool ok, std::string_view what);

}  // namespace candyfuzz

#if defined(CANDY_FUZZ_BUILD)
#define CANDY_FUZZ_TARGET(Name)                                                            \
    static void CandyFuzzBody_##Name(std::string_view input);                              \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {    \
        CandyFuzzBody_##Name(std::string_view(reinterpret_cast<const char*>(data), size)); \
        return 0;                                                                          \
    }                                                                                      \
    static void CandyFuzzBody_##Name(std::string_view input)
#else
#include <gtest/gtest.h>
#define CANDY_FUZZ_TARGET(Name)                                                   \
    static void CandyFuzzBody_##Name(std::string_view input);                     \
    TEST(FuzzReplay, Name) { ::candyfuzz::Replay(#Name, &CandyFuzzBody_##Name); } \
    static void CandyFuzzBody_##Name(std::string_view input)
#endif
