#include "Melodeck/Core/Service/ImportBatch.h"

#include <exception>
#include <utility>

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/Service/MusicServiceTexts.h"
#include "Platform/Foundation/Log.h"

namespace Melodeck {

ImportBatch::ImportBatch() : guard_(LibraryDatabase::Instance()), ownsTransaction_(!guard_->IsInTransaction()) {
  if (ownsTransaction_) guard_->BeginTransaction();
  writeCountAtBegin_ = guard_->WriteCount();
}

ImportBatch::~ImportBatch() {
  if (!ownsTransaction_ || committed_) return;
  try {
    guard_->Rollback();
  } catch (const std::exception& error) {
    Foundation::Log(ServiceTexts::LogBatchNotRolledBack, error.what());
  }
}

void ImportBatch::Commit() {
  committed_ = true;
  if (!ownsTransaction_) return;
  try {
    guard_->Commit();
  } catch (...) {
    committed_ = false;  // the destructor rolls back what is left
    throw;
  }
  // Inside somebody else's transaction nothing is reported: that one may
  // still roll back, and its unreported writes make the caches read again.
  AppState::NoteLibraryWrites(writeCountAtBegin_, guard_->WriteCount(), std::move(writes_));
}

}  // namespace Melodeck
