#include "core/app/run_id.h"

#include <random>

#include "text/format.h"

namespace brevark::app {

std::u16string RunIdOf(const platform::LocalTime& time, std::uint32_t random) {
  return text::Format(
      u"%04d%02d%02d-%02d%02d%02d-%06x",
      {time.year, time.month, time.day, time.hour, time.minute, time.second, random & 0xFFFFFFu});
}

RunStart BeginRun(platform::SystemFacts& system) {
  const platform::LocalTime time = system.Now();
  std::random_device source;
  return {time, RunIdOf(time, source())};
}

}  // namespace brevark::app
