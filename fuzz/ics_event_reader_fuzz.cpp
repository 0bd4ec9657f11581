// Whole calendar texts: no crash, bounded work; what is read exports and reads back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/ics/calendar_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::formats;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const auto calendar = import_ics(in, 60);
  (void)parse_itip(in, -300);
  if (!calendar) return 0;
  std::vector<qm::model::Appointment> appointments;
  for (const ImportedEvent& event : calendar->events) appointments.push_back(event.appointment);
  const std::string text = export_icalendar(appointments, calendar->tasks, calendar->method, 0);
  const auto back = parse_icalendar(text, 60);
  if (!back || back->events.size() != appointments.size() ||
      back->tasks.size() != calendar->tasks.size()) {
    std::abort();
  }
  return 0;
}
