#include "Melodeck/Service/ImportBatch.h"

#include <exception>
#include <utility>

#include "Melodeck/Core/AppStateCaches.h"
#include "Melodeck/Service/MusicServiceTexts.h"
#include "Platform/Foundation/Log.h"

namespace Melodeck {

ImportBatch::ImportBatch() : guard_(LibraryDatabase::Instance()), ownsTransaction_(!guard_->IsInTransaction()) {
  if (ownsTransaction_) guard_->BeginTransaction();
  writeCountAtBegin_ = guard_->WriteCount();
}

ImportBatch::~ImportBatch() {
  if (!ownsTransaction_) {
    if (!committed_) AppState::NoteUnreportedLibraryWrites();
    return;
  }
  if (committed_) return;
  try {
    guard_->Rollback();
  } catch (const std::exception& error) {
    Foundation::Log(ServiceTexts::LogBatchNotRolledBack, error.what());
  }
}

void ImportBatch::Commit() {
  committed_ = true;
  if (!ownsTransaction_) {
    // Inside somebody else's transaction (or batch), which may still roll
    // back and does not know these writes: the caches read the tables next.
    AppState::NoteUnreportedLibraryWrites();
    return;
  }
  try {
    guard_->Commit();
  } catch (...) {
    committed_ = false;  // the destructor rolls back what is left
    throw;
  }
  AppState::NoteLibraryWrites(writeCountAtBegin_, guard_->WriteCount(), std::move(writes_));
}

}  // namespace Melodeck
