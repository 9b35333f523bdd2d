#pragma once
// The texts of the music-library service's protocol: paths, form-field names
// and fixed values, JSON member names, the marks that a reply page carries,
// cookie names and the form of album-art addresses.
//
// Both sides include this header: the Melodeck client (Melodeck/Service)
// and the local stand-in service (tools/music-service). A text is defined here
// once and nowhere else. Header-only, no dependencies beyond the standard
// library.
//
// Addresses. Every path below is appended to the service's base address (the
// MELODECK_SERVICE_URL setting, e.g. "http://127.0.0.1:8642", no trailing
// slash). Library paths end with '?' because the session token, a name=value
// text such as "sid=4f0c...", follows them directly:
//     base + LibraryPagePath + token  ->  http://127.0.0.1:8642/library/songs?sid=4f0c...
//
// Who is let in:
//   - sign-in pages and album art: anyone;
//   - library requests (status, pages, playlists, edits): the session token in
//     the query;
//   - the stream-address request: the session cookie (it carries no token);
//   - song bytes: the random token in the stream address's own query (the
//     request carries no cookies).
// A request without a valid session gets an HTML error page (status 401), never
// JSON, as a real service's error page would be.

#include <array>
#include <string_view>

namespace Melodeck::Protocol {

// The status of the error page a request without a valid session gets: the
// session has ended (or never was) and only a new sign-in helps.
inline constexpr int SessionEndedStatus = 401;

// ---------------------------------------------------------------------------
// Sign-in site
// ---------------------------------------------------------------------------

// GET: the sign-in page, an HTML form that carries a hidden value.
inline constexpr std::string_view SignInPagePath = "/account/signin";
// POST: the sign-in form. On success the reply is a 303 redirect to the token
// page (after setting the sign-in cookie); a refusal is a 200 page carrying
// SignInRefusedMark; a second-step challenge is a 200 page carrying
// ChallengeMark.
inline constexpr std::string_view SignInFormPath = "/account/signin/password";
// POST: the challenge form (the answer to the second step).
inline constexpr std::string_view ChallengeFormPath = "/account/signin/challenge";
// GET: the token page. With a valid sign-in cookie it sets the session cookie
// (after another cookie, so a reader must pick by name); without one it
// redirects to the sign-in page.
inline constexpr std::string_view TokenPagePath = "/account/token";
// The cookie domain address is the base address followed by this path.
inline constexpr std::string_view CookieDomainPath = "/";

// Cookies the service sets (host-only, Path=/, HttpOnly).
inline constexpr std::string_view SessionCookieName = "sid";     // its name=value is the session token
inline constexpr std::string_view SessionCookieMark = "sid=";    // contained in the session cookie's name=value
inline constexpr std::string_view SignInCookieName = "login";    // the signed-in browser session
inline constexpr std::string_view PreferenceCookieName = "pref"; // set by the token page before the session cookie

// Marks that the reply pages contain. No page carries both.
inline constexpr std::string_view SignInRefusedMark = "The account name or password you entered is incorrect.";
inline constexpr std::string_view ChallengeMark = "Enter the verification code";

// The hidden value of the sign-in page: <input type="hidden" name="form_key" value="...">.
// Hidden fields are always written name="FIELD", blanks, value="VALUE".
inline constexpr std::string_view HiddenValueField = "form_key";

// The sign-in form's fields, in the order the client sends them. The service
// checks HiddenValueField (a value it issued on the sign-in page within the
// last ten minutes), AccountField and PasswordField; it reads but does not
// check the rest. A post without account and password but with a valid
// sign-in cookie continues to the token page.
inline constexpr std::string_view FlowField = "flow";                        // 1: FlowValue
inline constexpr std::string_view FlowValue = "login";
inline constexpr std::string_view MobileField = "mobile";                    // 2: OneValue
inline constexpr std::string_view OneValue = "1";
inline constexpr std::string_view LocaleField = "locale";                    // 3: empty
inline constexpr std::string_view VersionField = "version";                  // 4: VersionValue
inline constexpr std::string_view VersionValue = "v2";
inline constexpr std::string_view ContinueField = "continue";                // 5: the token page address
inline constexpr std::string_view FollowUpField = "followup";                // 6: the token page address
inline constexpr std::string_view ServiceField = "service";                  // 7: ServiceValue
inline constexpr std::string_view ServiceValue = "library";
inline constexpr std::string_view LayoutField = "ui";                        // 8: LayoutValue
inline constexpr std::string_view LayoutValue = "basic";
inline constexpr std::string_view ReferrerField = "referrer";                // 9: empty
inline constexpr std::string_view OriginField = "origin";                    // 10: empty
// 11: HiddenValueField, the hidden value
inline constexpr std::string_view AccountField = "account";                  // 12: the account name
inline constexpr std::string_view PasswordField = "password";                // 13: the password
inline constexpr std::string_view PersistentCookieField = "persistent_cookie"; // 14: PersistentCookieValue
inline constexpr std::string_view PersistentCookieValue = "yes";
inline constexpr std::string_view RememberField = "remember";                // 15: OneValue
inline constexpr std::string_view ClientField = "client";                    // 16: ClientValue
inline constexpr std::string_view ClientValue = "desktop";
inline constexpr std::string_view NoteField = "note";                        // 17: empty

// The challenge page carries ChallengeMark and a hidden ChallengeIdField. The
// challenge form sends, in order: ReferrerField (empty), OriginField (empty),
// ChallengeIdField (the value read from the page), ChallengeAccountField (the
// account name), ChallengeAnswerField (the user's answer), ChallengeKindField
// (ChallengeKindValue), PersistentCookieField (PersistentCookieValue).
// A right answer sets the sign-in cookie and redirects to the token page; a
// wrong one gives the challenge page again.
inline constexpr std::string_view ChallengeIdField = "challenge_id";
inline constexpr std::string_view ChallengeAccountField = "user";
inline constexpr std::string_view ChallengeAnswerField = "code";
inline constexpr std::string_view ChallengeKindField = "challenge_type";
inline constexpr std::string_view ChallengeKindValue = "digits";

// ---------------------------------------------------------------------------
// Library requests: POST, form-encoded body of one field whose value is JSON.
// Replies are JSON objects (application/json; charset=utf-8).
// ---------------------------------------------------------------------------

inline constexpr std::string_view FormValueField = "json";

// Status. Empty body. Reply: {"library_state": 17}. Every confirmed edit
// changes the state number.
inline constexpr std::string_view StatusPath = "/library/status?";
inline constexpr std::string_view LibraryStateMember = "library_state";

// Library pages. Request value, one of:
//   {"continuation": "TOKEN"}   the next page of a listing
//   {"update_point": 17}        a new listing of only what changed after that point
//   {}                          a new listing of the whole library
// The update point is sent back as the JSON value the service gave (a number;
// the service also accepts a string of digits).
// Reply:
//   {"list_id": "songs", "update_point": 17, "continuation": "TOKEN", "items": [song, ...]}
// Every page of one listing carries the same update point: the library state
// at which the listing began. The last page has no continuation member.
// Continuation tokens consist of ASCII letters and digits only, so any text
// with another character can never be mistaken for one.
inline constexpr std::string_view LibraryPagePath = "/library/songs?";
inline constexpr std::string_view ListIdMember = "list_id";           // text; a playlist's identifier in playlists
inline constexpr std::string_view UpdatePointMember = "update_point";
inline constexpr std::string_view ContinuationMember = "continuation";
inline constexpr std::string_view ItemsMember = "items";              // songs of a page; entries of a playlist

// A song object. Members may be absent (the service leaves out empty texts).
inline constexpr std::string_view IdMember = "id";                    // text: the song's identifier
inline constexpr std::string_view TitleMember = "title";              // text
inline constexpr std::string_view ArtistMember = "artist";            // text: display name (may carry spaces at its ends)
inline constexpr std::string_view ArtistKeyMember = "artist_key";     // text: the artist's match key
inline constexpr std::string_view AlbumArtistMember = "album_artist"; // text: present when the album names one
inline constexpr std::string_view AlbumArtistKeyMember = "album_artist_key"; // text
inline constexpr std::string_view AlbumMember = "album";              // text: album title
inline constexpr std::string_view ArtUrlMember = "art_url";           // text: album-art address, see below
inline constexpr std::string_view GenreMember = "genre";              // text
inline constexpr std::string_view DurationMember = "duration_ms";     // integer
inline constexpr std::string_view PlayCountMember = "play_count";     // integer
inline constexpr std::string_view RatingMember = "rating";            // integer 0-5
inline constexpr std::string_view TrackMember = "track";              // integer, the place on its album

// Playlists. Request value as for pages (the service always answers with all
// playlists). Reply:
//   {"user_playlists": [playlist, ...], "auto_playlists": [playlist, ...]}
// A playlist: {"list_id": "p12", "title": "Road trip", "items": [entry, ...]}
// ("items" is absent for an empty playlist). An entry: {"id": SONG, "entry_id": "e345"}.
// Automatic playlists are made by the service and cannot be edited.
inline constexpr std::string_view PlaylistsPath = "/library/playlists?";
inline constexpr std::string_view UserPlaylistsMember = "user_playlists";
inline constexpr std::string_view AutoPlaylistsMember = "auto_playlists";
inline constexpr std::string_view EntryIdMember = "entry_id";

// Edits. Every reply may carry SuccessMember (bool); a refused edit answers
// {"success": false, "error": "..."}.
//
// Removing songs:   {"song_ids": ["s1", "s2"]}
//   -> {"success": true, "removed": ["s1", "s2"]}   (all or nothing)
// Removing entries: {"song_ids": ["s1"], "entry_ids": ["e7"], "list_id": "p3"}
//   -> {"success": true, "removed": "-e7"}          (RemovedEntryPrefix + id, joined by ',')
inline constexpr std::string_view RemovePath = "/library/remove?";
inline constexpr std::string_view SongIdsMember = "song_ids";
inline constexpr std::string_view EntryIdsMember = "entry_ids";
inline constexpr std::string_view SuccessMember = "success";
inline constexpr std::string_view RemovedMember = "removed";
inline constexpr std::string_view RemovedEntryPrefix = "-";
inline constexpr std::string_view ErrorMember = "error";

// Removing a playlist: {"list_id": "p3"} -> {"success": true, "removed_list": "p3"}
inline constexpr std::string_view RemovePlaylistPath = "/library/playlists/remove?";
inline constexpr std::string_view RemovedListMember = "removed_list";

// Adding songs to a playlist: {"list_id": "p3", "song_ids": ["s1", "s2"]}
//   -> {"success": true, "entries": [{"song_id": "s1", "entry_id": "e8"}, ...]}
inline constexpr std::string_view AddToPlaylistPath = "/library/playlists/add?";
inline constexpr std::string_view EntriesMember = "entries";
inline constexpr std::string_view SongIdMember = "song_id";

// A new playlist from a song: {"title": "Night drive", "song_ids": ["s1"]}
//   -> {"success": true, "id": "p9", "title": "Night drive", "entries": [{"id": "s1", "entry_id": "e9"}]}
inline constexpr std::string_view NewPlaylistPath = "/library/playlists/new?";

// ---------------------------------------------------------------------------
// Streams
// ---------------------------------------------------------------------------

// The stream-address request: GET base + StreamAddressPath + the song's
// identifier (percent-escaped) + StreamAddressTail, with the session cookie.
// Reply: {"url": "http://127.0.0.1:8642/media/s1.mp3?token=..."}. A refusal is a
// 200 reply that contains StreamRefusedMark or StreamUnavailableMark (an
// unknown or removed song); a good reply never contains either.
inline constexpr std::string_view StreamAddressPath = "/library/stream?song=";
inline constexpr std::string_view StreamAddressTail = "&format=mp3";
inline constexpr std::string_view StreamUrlMember = "url";
inline constexpr std::string_view StreamRefusedMark = "stream refused";
inline constexpr std::string_view StreamUnavailableMark = "song unavailable";
inline constexpr std::array<std::string_view, 2> StreamRefusalMarks{StreamRefusedMark, StreamUnavailableMark};

// Song bytes: the stream address as given (MediaPathPrefix + id + ".mp3?"
// + MediaTokenParameter + "=" + a random token). GET with no cookies; honours
// "Range: bytes=N-", "bytes=N-M" and "bytes=-N" with 206 and Content-Range;
// a range that starts past the end gets 416 with "Content-Range: bytes */SIZE".
inline constexpr std::string_view MediaPathPrefix = "/media/";
inline constexpr std::string_view MediaTokenParameter = "token";

// ---------------------------------------------------------------------------
// Album art
// ---------------------------------------------------------------------------

// An art address ends with the size marker, e.g. "http://127.0.0.1:8642/art/a1b2=s"
// or, scheme-relative, "//127.0.0.1:8642/art/a1b2=s". The client cuts the
// address right after the last marker, puts the scheme prefix in front when it
// lacks it, and appends the size in pixels and the suffix:
//     http://127.0.0.1:8642/art/a1b2=s640-c   ->  a 640x640 PNG
// Any size from 1 to ArtMaxPixels is served.
inline constexpr std::string_view ArtPathPrefix = "/art/";
inline constexpr std::string_view ArtSizeMarker = "=s";
inline constexpr std::string_view ArtSchemePrefix = "http:";
inline constexpr std::string_view ArtSizeSuffix = "-c";
inline constexpr int ArtMaxPixels = 2048;

}  // namespace Melodeck::Protocol
