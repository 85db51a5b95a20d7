#pragma once
// Every text that only the Windows program shows, in one place; those both programs show are in
// desktop/texts.h. Russian texts are byte-exact.
#include "desktop/texts.h"

namespace veltrane::texts {

inline constexpr char kNoLocalAppData[] = "%LocalAppData% is not defined";
inline constexpr char kClassFailed[] = "Не удалось зарегистрировать окно.";
inline constexpr char kWindowFailed[] = "Не удалось создать окно прицела.";

}  // namespace veltrane::texts
