/*
 * Exposes the program on the session bus as an MPRIS media player through GIO object registration.
 * Start, Publish and PublishVolume turn the now-playing record and the gain into plain values on
 * the caller's thread. They then post those values to the bus thread through SessionBus::Post,
 * where they replace the single Published state returned by BusSide. The vtable handlers answer
 * property reads from that state, and forward method calls and volume writes to the main run loop
 * with InvokeAsync instead of acting on the bus thread. PublishObject registers both interfaces
 * and then takes a bus name; WithdrawObject releases the name and unregisters both.
 */
#include "Platform/MediaPlayer/MprisPlayer.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/SessionBus.h"
#include "Platform/MediaPlayer/MprisTrackId.h"
#include "Platform/UIKit/Backends/Presenter.h"
#include "Platform/UIKit/UIApplication.h"

namespace MediaPlayer {
namespace {

// These names are compared in HandleMethod and GetProperty to choose between root and player
// handling. kPlayerInterface also names the interface in each PropertiesChanged signal.
constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

// PublishObject registers interfaces[0] and interfaces[1] by position. Each property's declared
// type must match the GVariant built for it in PlayerProperty or RootProperty; for example,
// Position is x, built with g_variant_new_int64.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" name="Offset" type="x"/></method>
    <method name="SetPosition">
      <arg direction="in" name="TrackId" type="o"/><arg direction="in" name="Position" type="x"/>
    </method>
    <method name="OpenUri"><arg direction="in" name="Uri" type="s"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="readwrite"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="readwrite"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)";

// What the desktop sees, as values; made on the publishing thread, applied
// on the bus thread.
struct Metadata {
  // The ID stays kMprisNoTrack when the record has no ExternalContentIdentifier. It goes through
  // g_variant_new_object_path, so it must always be a valid object path.
  std::string TrackId{kMprisNoTrack};
  std::optional<std::string> Title;
  std::optional<std::string> Artist;
  std::optional<std::string> Album;
  // Unset when the record has no duration, and 0 when the duration is zero, negative or not
  // finite.
  std::optional<std::int64_t> LengthUs;
  // Empty means no mpris:artUrl entry is sent.
  std::string ArtUrl;

  // The defaulted equality compares every field, so Publish treats any difference, including a
  // field added later, as a track change.
  bool operator==(const Metadata&) const = default;
};

struct Shown {
  // Always one of Playing, Paused or Stopped, as produced by StatusText.
  std::string Status = "Stopped";
  Metadata Track;
  // Refreshed at each publish but never signalled; clients only see it when they read Position.
  std::int64_t PositionUs = 0;
};

// The bus thread's state: only the bus thread touches it.
struct Published {
  Shown Now;
  // Holds 1 until Start copies in OutputVolume::Get. PublishVolume compares against it to skip
  // repeats.
  double Volume = 1;
  // 0 while the object is not registered. A nonzero PlayerRegistration is what Publish and
  // PublishVolume test before emitting signals.
  guint RootRegistration = 0;
  guint PlayerRegistration = 0;
  // Parsed once and kept across Stop and a later Start, since PublishObject parses only while this
  // is null.
  GDBusNodeInfo* Node = nullptr;
  // Empty while no bus name is held; WithdrawObject releases a name only when one is stored here.
  std::string Name;
};

Published& BusSide() {
  static Published* const published = new Published();  // the bus thread may outlive the statics
  return *published;
}

// Unknown and Stopped both show as Stopped. For example, the Unknown state at startup reaches the
// desktop as Stopped.
const char* StatusText(MPNowPlayingPlaybackState state) {
  switch (state) {
    case MPNowPlayingPlaybackState::Playing: return "Playing";
    case MPNowPlayingPlaybackState::Paused: return "Paused";
    case MPNowPlayingPlaybackState::Stopped:
    case MPNowPlayingPlaybackState::Unknown: break;
  }
  return "Stopped";
}

// A file:// address of the art's file once it is on disk, else empty.
std::string ArtUrl(const std::shared_ptr<const MPMediaItemArtwork>& artwork) {
  // No artwork, or artwork read from no file, gives no URL.
  if (!artwork || artwork->File().empty()) return {};
  std::error_code error;
  // This is checked on every publish, so a path that does not exist yet, or that names a
  // directory, sends nothing. The error_code overload reports failure as false instead of
  // throwing.
  if (!std::filesystem::is_regular_file(artwork->File(), error)) return {};
  // The path is made absolute first because g_filename_to_uri accepts only absolute names. If
  // either step fails, the result is null and the function returns empty.
  gchar* uri = g_filename_to_uri(std::filesystem::absolute(artwork->File(), error).c_str(), nullptr, nullptr);
  if (!uri) return {};
  std::string text(uri);
  // g_filename_to_uri returns a newly allocated string, freed here after copying.
  g_free(uri);
  return text;
}

std::int64_t Microseconds(double seconds) {
  // Rounds to the nearest microsecond; for example, 215.5 s becomes 215500000. NaN, infinities,
  // zero and negative values all become 0.
  return std::isfinite(seconds) && seconds > 0 ? static_cast<std::int64_t>(std::llround(seconds * 1e6)) : 0;
}

// Without a record, only the status is set. The track keeps its defaults (kMprisNoTrack, nothing
// else) and the position stays 0.
Shown ShownOf(const std::optional<MPNowPlayingInfo>& info, MPNowPlayingPlaybackState state) {
  Shown shown;
  shown.Status = StatusText(state);
  if (!info) return shown;
  // Without an identifier, the default track ID from Metadata remains.
  if (info->ExternalContentIdentifier) shown.Track.TrackId = MprisTrackId(*info->ExternalContentIdentifier);
  shown.Track.Title = info->Title;
  shown.Track.Artist = info->Artist;
  shown.Track.Album = info->AlbumTitle;
  if (info->PlaybackDuration) shown.Track.LengthUs = Microseconds(*info->PlaybackDuration);
  // Recomputed on every publish, so an art file written after an earlier publish appears on the
  // next one.
  shown.Track.ArtUrl = ArtUrl(info->Artwork);
  if (info->ElapsedPlaybackTime) shown.PositionUs = Microseconds(*info->ElapsedPlaybackTime);
  return shown;
}

// Builds the a{sv} metadata dictionary with only the fields that are present. It returns the
// builder's floating reference, which is taken by the dictionary in Publish or by GDBus for a
// property read.
GVariant* MetadataVariant(const Metadata& track) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&builder, "{sv}", "mpris:trackid", g_variant_new_object_path(track.TrackId.c_str()));
  // Texts from the service may not be valid UTF-8; the bus would drop the
  // whole message over one such byte.
  const auto text = [](const std::string& value) {
    // g_utf8_make_valid replaces bad sequences in a new string, and g_variant_new_take_string
    // takes ownership of it, so nothing is freed here.
    gchar* valid = g_utf8_make_valid(value.c_str(), static_cast<gssize>(value.size()));
    GVariant* variant = g_variant_new_take_string(valid);
    return variant;
  };
  if (track.Title) g_variant_builder_add(&builder, "{sv}", "xesam:title", text(*track.Title));
  if (track.Artist) {
    GVariant* one = text(*track.Artist);
    // The single artist goes out as a one-element array of strings.
    g_variant_builder_add(&builder, "{sv}", "xesam:artist", g_variant_new_array(G_VARIANT_TYPE_STRING, &one, 1));
  }
  if (track.Album) g_variant_builder_add(&builder, "{sv}", "xesam:album", text(*track.Album));
  // A length of 0 is still sent whenever the record had a duration.
  if (track.LengthUs) g_variant_builder_add(&builder, "{sv}", "mpris:length", g_variant_new_int64(*track.LengthUs));
  if (!track.ArtUrl.empty()) {
    g_variant_builder_add(&builder, "{sv}", "mpris:artUrl", g_variant_new_string(track.ArtUrl.c_str()));
  }
  return g_variant_builder_end(&builder);
}

// Reads the bus thread's copy of the state, so it must run on the bus thread. Any name not matched
// above falls through to true.
GVariant* PlayerProperty(std::string_view name) {
  const Published& side = BusSide();
  if (name == "PlaybackStatus") return g_variant_new_string(side.Now.Status.c_str());
  if (name == "Metadata") return MetadataVariant(side.Now.Track);
  if (name == "Position") return g_variant_new_int64(side.Now.PositionUs);
  if (name == "Volume") return g_variant_new_double(side.Volume);
  // Only a playback rate of 1 is offered, so all three rate properties report 1.
  if (name == "Rate" || name == "MinimumRate" || name == "MaximumRate") return g_variant_new_double(1);
  // False, matching HandleMethod, which ignores Seek and SetPosition.
  if (name == "CanSeek") return g_variant_new_boolean(FALSE);
  return g_variant_new_boolean(TRUE);  // CanGoNext, CanGoPrevious, CanPlay, CanPause, CanControl
}

// The root properties are constant. The URI-scheme and MIME-type lists are empty because OpenUri
// is not offered.
GVariant* RootProperty(std::string_view name) {
  if (name == "Identity") return g_variant_new_string("Melodeck");
  if (name == "DesktopEntry") return g_variant_new_string("melodeck");
  if (name == "SupportedUriSchemes" || name == "SupportedMimeTypes") {
    return g_variant_new_strv(nullptr, 0);
  }
  if (name == "HasTrackList") return g_variant_new_boolean(FALSE);
  return g_variant_new_boolean(TRUE);  // CanQuit, CanRaise
}

// The event is delivered on the main run loop; the bus thread returns at once without waiting for
// the program.
void SendRemoteEvent(UIKit::UIEventSubtype subtype) {
  Foundation::NSRunLoop::Main().InvokeAsync(
      [subtype] { UIKit::UIApplication::SharedApplication().SendRemoteControlEvent(subtype); });
}

// Dispatches on the interface name, then on the method name. Every call, handled or not, gets an
// empty reply immediately, before the main loop acts, so callers never wait on the program.
void HandleMethod(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* method,
                  GVariant*, GDBusMethodInvocation* invocation, gpointer) {
  using UIKit::UIEventSubtype;
  const std::string_view name(method);
  if (std::string_view(interface) == kRootInterface) {
    if (name == "Raise") {
      Foundation::NSRunLoop::Main().InvokeAsync([] {
        // With no current presenter, Raise does nothing.
        if (UIKit::Backends::Presenter* presenter = UIKit::Backends::Presenter::Current()) presenter->Raise();
      });
    } else if (name == "Quit") {
      // Stopping from inside a main-loop task lets the loop finish its current work before it
      // stops.
      Foundation::NSRunLoop::Main().InvokeAsync([] { Foundation::NSRunLoop::Main().Stop(); });
    }
  } else if (name == "Play") {
    SendRemoteEvent(UIEventSubtype::RemoteControlPlay);
  } else if (name == "Pause") {
    SendRemoteEvent(UIEventSubtype::RemoteControlPause);
  } else if (name == "PlayPause") {
    SendRemoteEvent(UIEventSubtype::RemoteControlTogglePlayPause);
  } else if (name == "Next") {
    SendRemoteEvent(UIEventSubtype::RemoteControlNextTrack);
  } else if (name == "Previous") {
    SendRemoteEvent(UIEventSubtype::RemoteControlPreviousTrack);
  } else if (name == "Stop") {
    SendRemoteEvent(UIEventSubtype::RemoteControlStop);
  }
  // Seek, SetPosition and OpenUri: not offered (CanSeek false, no schemes).
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* GetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* property,
                      GError**, gpointer) {
  // The interface name picks the table. Every property name yields a value, so the error is never
  // set.
  return std::string_view(interface) == kRootInterface ? RootProperty(property) : PlayerProperty(property);
}

gboolean SetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                     GVariant* value, GError** error, gpointer) {
  // Only a Volume write carrying a double does anything. Other properties and types are accepted
  // with TRUE and change nothing.
  if (std::string_view(property) == "Volume" && g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE)) {
    const double volume = g_variant_get_double(value);
    // NaN and infinities are refused with InvalidArgs. Finite values such as 1.5 or -2 go to
    // OutputVolume::Set as they are.
    if (!std::isfinite(volume)) {
      g_set_error_literal(error, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "volume must be a number");
      return FALSE;
    }
    // side.Volume is not touched here. It changes, and the Volume signal goes out, only when the
    // new gain reaches the observer registered in Start, which calls PublishVolume.
    Foundation::NSRunLoop::Main().InvokeAsync([volume] { OutputVolume::Set(static_cast<float>(volume)); });
  }
  // Rate: only 1 is offered; another value changes nothing.
  return TRUE;
}

// Both interfaces share one table; each handler tells them apart by the interface name it
// receives.
const GDBusInterfaceVTable kVTable = {HandleMethod, GetProperty, SetProperty, {nullptr}};

// Sends PropertiesChanged with the builder's entries and an empty invalidated list; the
// g_variant_new call takes and ends the builder. A failed send is only logged.
void EmitChanged(GDBusConnection& connection, GVariantBuilder& changed, const char* interface) {
  GError* error = nullptr;
  if (!g_dbus_connection_emit_signal(&connection, nullptr, MprisPlayer::kObjectPath,
                                     "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                     g_variant_new("(sa{sv}as)", interface, &changed, nullptr), &error)) {
    Foundation::Log("Media controls: change not sent: ", error->message);
    g_error_free(error);
  }
}

// Asks the bus for `name`; true once this connection owns it.
bool RequestName(GDBusConnection& connection, const std::string& name) {
  constexpr guint32 kDoNotQueue = 4;
  constexpr guint32 kPrimaryOwner = 1;
  constexpr guint32 kAlreadyOwner = 4;
  GError* error = nullptr;
  // A synchronous call with the default timeout; it blocks the bus thread until the bus daemon
  // answers.
  GVariant* reply = g_dbus_connection_call_sync(
      &connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", name.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      &error);
  if (!reply) {
    Foundation::Log("Media controls: name ", name, " not taken: ", error->message);
    g_error_free(error);
    return false;
  }
  guint32 result = 0;
  g_variant_get(reply, "(u)", &result);
  g_variant_unref(reply);
  // kDoNotQueue keeps this connection out of the waiting queue, so any reply other than these two
  // means the name stays with someone else.
  return result == kPrimaryOwner || result == kAlreadyOwner;
}

void ReleaseName(GDBusConnection& connection, const std::string& name) {
  GVariant* reply = g_dbus_connection_call_sync(&connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "ReleaseName",
                                                g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(u)"),
                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  // The release result is not checked; only the reply's reference is dropped.
  if (reply) g_variant_unref(reply);
}

// The player interface is registered only if the root registration succeeded, so a zero
// PlayerRegistration covers both failures, with the error from whichever failed. A root
// registration left standing is undone later by WithdrawObject.
void PublishObject(GDBusConnection& connection) {
  Published& side = BusSide();
  if (!side.Node) side.Node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  GError* error = nullptr;
  side.RootRegistration = g_dbus_connection_register_object(&connection, MprisPlayer::kObjectPath,
                                                            side.Node->interfaces[0], &kVTable, nullptr, nullptr,
                                                            &error);
  if (side.RootRegistration) {
    side.PlayerRegistration = g_dbus_connection_register_object(&connection, MprisPlayer::kObjectPath,
                                                                side.Node->interfaces[1], &kVTable, nullptr,
                                                                nullptr, &error);
  }
  if (!side.PlayerRegistration) {
    Foundation::Log("Media controls not published: ", error ? error->message : "unknown error");
    if (error) g_error_free(error);
    return;
  }
  std::string name = MprisPlayer::kBusName;
  if (!RequestName(connection, name)) {
    // The fallback name appends the process ID. For example, with process ID 4242 it tries
    // kBusName followed by ".instance4242".
    name += ".instance" + std::to_string(getpid());
    // If this also fails, Name stays empty while the object remains registered without a name.
    if (!RequestName(connection, name)) return;
  }
  side.Name = name;
  Foundation::Log("Media controls on the session bus as ", name);
}

void WithdrawObject(GDBusConnection& connection) {
  Published& side = BusSide();
  // Both registration IDs are reset to 0, which stops Publish and PublishVolume from emitting and
  // lets a later PublishObject start afresh.
  if (!side.Name.empty()) ReleaseName(connection, side.Name);
  side.Name.clear();
  for (guint* registration : {&side.PlayerRegistration, &side.RootRegistration}) {
    if (*registration) g_dbus_connection_unregister_object(&connection, *registration);
    *registration = 0;
  }
}

}  // namespace

MprisPlayer& MprisPlayer::Shared() {
  // Heap-allocated and never deleted, like BusSide, because bus-thread tasks capture and reach
  // this object.
  static MprisPlayer* const player = new MprisPlayer();
  return *player;
}

void MprisPlayer::Start() {
  // started_ is not set when the bus fails to connect, so a later Start tries again.
  if (started_) return;
  Foundation::SessionBus& bus = Foundation::SessionBus::Shared();
  if (!bus.Connect()) return;
  started_ = true;
  auto& center = MPNowPlayingInfoCenter::DefaultCenter();
  // The record and state are snapshotted on this thread before the first post, so the registered
  // object starts with the current values instead of the defaults.
  const Shown now = ShownOf(center.NowPlayingInfo(), center.PlaybackState());
  const double volume = OutputVolume::Get();
  bus.Post([now, volume](GDBusConnection& connection) {
    BusSide().Now = now;
    BusSide().Volume = volume;
    PublishObject(connection);
  });
  // The observer captures this; that is sound because Shared's instance is never destroyed.
  volumeObserver_ = OutputVolume::AddObserver([this](float gain) { PublishVolume(gain); });
}

void MprisPlayer::Stop() {
  // exchange lets only one Stop act. Tasks already posted may still run on the bus thread; later
  // Publish and PublishVolume calls return early.
  if (!started_.exchange(false)) return;
  OutputVolume::RemoveObserver(volumeObserver_);
  volumeObserver_ = 0;
  Foundation::SessionBus::Shared().Post([](GDBusConnection& connection) { WithdrawObject(connection); });
}

void MprisPlayer::Publish(const std::optional<MPNowPlayingInfo>& info, MPNowPlayingPlaybackState state) {
  if (!started_) return;
  // ShownOf, including the art file check, runs on the caller's thread; the bus task captures only
  // the resulting values.
  Foundation::SessionBus::Shared().Post([now = ShownOf(info, state)](GDBusConnection& connection) {
    Published& side = BusSide();
    const bool statusChanged = now.Status != side.Now.Status;
    const bool trackChanged = !(now.Track == side.Now.Track);
    side.Now = now;
    // Now is stored even before registration, so the first property reads see current values. A
    // change in position alone emits nothing, since Position is read on demand.
    if (!side.PlayerRegistration || (!statusChanged && !trackChanged)) return;
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE_VARDICT);
    if (statusChanged) g_variant_builder_add(&changed, "{sv}", "PlaybackStatus", PlayerProperty("PlaybackStatus"));
    if (trackChanged) g_variant_builder_add(&changed, "{sv}", "Metadata", PlayerProperty("Metadata"));
    EmitChanged(connection, changed, kPlayerInterface);
  });
}

void MprisPlayer::PublishVolume(float gain) {
  if (!started_) return;
  Foundation::SessionBus::Shared().Post([gain](GDBusConnection& connection) {
    Published& side = BusSide();
    // The float gain widens exactly to double, so for example 0.5f equals a stored 0.5 and a
    // repeat is skipped.
    if (side.Volume == gain) return;
    side.Volume = gain;
    if (!side.PlayerRegistration) return;
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&changed, "{sv}", "Volume", PlayerProperty("Volume"));
    EmitChanged(connection, changed, kPlayerInterface);
  });
}

}  // namespace MediaPlayer
