/*
 * Implements PlayerHost by forwarding to AppState: the current song, offline and cache paths built
 * by SongFilePath from AppState's folders, play-now requests to the download queue, and play-state
 * updates to the root controller posted onto the main run loop. Output queues are
 * PlatformOutputQueue objects playing into the output given at construction.
 */
#include "Melodeck/Playback/AppPlayerHost.h"

#include "Melodeck/Core/AppState.h"
#include "Melodeck/Core/DownloadQueue.h"
#include "Melodeck/Core/MainViewController.h"
#include "Melodeck/Records/Song.h"
#include "Melodeck/Records/SongFilePath.h"
#include "Melodeck/Playback/PlatformOutputQueue.h"
#include "Melodeck/Playback/StreamingPlayer.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"

namespace Melodeck {

AppPlayerHost::AppPlayerHost(AudioToolbox::AudioOutput& output) : output_(output) {}

PlayerFactory AppPlayerHost::Factory() {
  // One host, on the shared sound output, is made per Factory call and shared by every player the
  // returned factory makes; the lambda's copy of the pointer keeps it alive as long as the
  // factory.
  auto host = std::make_shared<AppPlayerHost>();
  return [host] { return std::make_shared<StreamingPlayer>(host); };
}

std::shared_ptr<Song> AppPlayerHost::CurrentSong() const { return AppState::CurrentSong(); }

void AppPlayerHost::SetCurrentSong(const std::shared_ptr<Song>& song) { AppState::SetCurrentSong(song); }

std::filesystem::path AppPlayerHost::OfflineFile(const Song& song) const {
  return SongFilePath(AppState::OfflineFolder(), song);
}

std::filesystem::path AppPlayerHost::CacheFile(const Song& song) const {
  return SongFilePath(AppState::CacheFolder(), song);
}

void AppPlayerHost::PlayNow(const std::shared_ptr<Song>& song) {
  if (const auto downloads = AppState::Downloads()) {
    downloads->PlayNow(song);
  } else {
    Foundation::Log("Player: no download queue for ", song->ToString());
  }
}

void AppPlayerHost::PostPlayState(bool playing) {
  // Only the bool is captured; the root controller is looked up when the block runs on the main
  // loop, so whichever controller exists then receives the update.
  Foundation::NSRunLoop::Main().InvokeAsync([playing] {
    if (const auto controller = AppState::RootController()) controller->UpdatePlayState(playing);
  });
}

std::unique_ptr<OutputQueue> AppPlayerHost::MakeQueue(const AudioToolbox::AudioStreamBasicDescription& format,
                                                      OutputQueue::Completion completion) {
  // The completion is moved into the queue, and the host's output reference is handed on, so the
  // queue plays into that output.
  return std::make_unique<PlatformOutputQueue>(format, std::move(completion), output_);
}

}  // namespace Melodeck
