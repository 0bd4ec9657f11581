#pragma once

// Runs a generic function over the collection of a kind: f(RecordMap<T>&) or
// f(const RecordMap<T>&), T being Appointment, Contact, Task or Note. Every one of these
// records has `id`, `folder` and `categories`.

#include "engine/pim_items.h"
#include "model/mailbox.h"

namespace qm::engine {

template <class Data, class F>
decltype(auto) visit_pim_collection(Data& data, PimKind kind, F&& f) {
  switch (kind) {
    case PimKind::Appointment:
      return f(data.appointments);
    case PimKind::Contact:
      return f(data.contacts);
    case PimKind::Task:
      return f(data.tasks);
    case PimKind::Note:
      break;
  }
  return f(data.notes);
}

// Replaces the record under `id` by a copy changed by `change`; false when the kind's
// collection has no such record.
template <class F>
bool edit_pim_item(model::Mailbox& data, PimKind kind, model::ItemId id, F&& change) {
  return visit_pim_collection(data, kind, [&](auto& items) {
    const auto* item = items.find(id);
    if (item == nullptr) return false;
    auto copy = *item;
    change(copy);
    items.put(id, std::move(copy));
    return true;
  });
}

}  // namespace qm::engine
