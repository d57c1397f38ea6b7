// The identity of one start of the program: the local time it began, to the second, and a
// short random part, so that a console's row, a report and the log's section of one start
// can be found from each other ("20270105-032620-4f9c2a").
#pragma once

#include <cstdint>
#include <string>

#include "platform/system_facts.h"

namespace brevark::app {

struct RunStart {
  platform::LocalTime time;
  std::u16string id;
};

// The id of a start at time with the random part's low 24 bits.
[[nodiscard]] std::u16string RunIdOf(const platform::LocalTime& time, std::uint32_t random);

// This start: the clock read once, and a random part from the system's source.
[[nodiscard]] RunStart BeginRun(platform::SystemFacts& system);

}  // namespace brevark::app
