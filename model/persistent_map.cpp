#include "model/persistent_map_impl.h"
#include "model/record_map.h"

namespace qm::model {

template class PersistentMap<uint64_t, std::shared_ptr<const void>>;

}  // namespace qm::model
