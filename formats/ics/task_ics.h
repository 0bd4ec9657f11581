#pragma once

#include <cstdint>

#include "formats/content/component.h"
#include "formats/ics/event_read.h"
#include "formats/ics/event_write.h"
#include "model/task.h"

namespace qm::formats {

// The VTODO of a task; its UID is always made up from the id and subject.
Component task_to_vtodo(const model::Task& task, int64_t now, ExportZones& zones);

// The task of a VTODO; every property is optional.
model::Task vtodo_to_task(const Component& vtodo, IcsReadContext& context);

}  // namespace qm::formats
