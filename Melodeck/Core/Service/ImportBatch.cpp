#include "Melodeck/Core/Service/ImportBatch.h"

#include <exception>

#include "Melodeck/Core/Service/MusicServiceTexts.h"
#include "Platform/Foundation/Log.h"

namespace Melodeck {

ImportBatch::ImportBatch() : guard_(LibraryDatabase::Instance()), ownsTransaction_(!guard_->IsInTransaction()) {
  if (ownsTransaction_) guard_->BeginTransaction();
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
}

}  // namespace Melodeck
