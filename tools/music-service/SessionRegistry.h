#pragma once
// Who is signed in: the hidden values handed out by the sign-in page, open
// challenges, signed-in browser sessions (the sign-in cookie), library
// sessions (the session token) and song-bytes tokens.
//
// Every token is random (128 bits, hex). Each table keeps its newest entries
// only, so a client that signs in again and again cannot grow it without end.
// ExpireAll() ends every sign-in, session and song-bytes token at once.
// Thread-safe.

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace LocalService {

class SessionRegistry {
 public:
  enum class ChallengeResult { Passed, WrongAnswer, Unknown };

  // A hidden value for the sign-in page, good for ten minutes.
  std::string IssueFormKey();
  bool IsValidFormKey(std::string_view key);

  // A challenge for `account`, answered at most five times.
  std::string IssueChallenge(std::string account);
  ChallengeResult AnswerChallenge(std::string_view id, std::string_view account, std::string_view answer,
                                  std::string_view expectedAnswer);

  // A signed-in browser session; returns the sign-in cookie's value.
  std::string OpenSignIn(std::string account);
  // The account a sign-in cookie is signed in as; none when it is not.
  std::optional<std::string> SignInAccount(std::string_view signInCookie);

  // A library session for a signed-in browser session (of its account);
  // returns the token value, "" when the browser is not signed in.
  std::string OpenSession(std::string_view signInCookie);
  // The account a session token belongs to; none when it is not valid.
  std::optional<std::string> SessionAccount(std::string_view token);

  // A song-bytes token for `songId` of `account`'s library.
  struct MediaGrant {
    std::string Account;
    std::string Song;
  };
  std::string IssueMediaToken(std::string account, std::string songId);
  std::optional<MediaGrant> MediaSong(std::string_view token);

  void ExpireAll();

 private:
  using Clock = std::chrono::steady_clock;

  // An insertion-ordered table that forgets its oldest entries past a capacity.
  template <typename Value>
  class Table {
   public:
    explicit Table(std::size_t capacity) : capacity_(capacity) {}
    void Put(std::string key, Value value) {
      order_.push_back(key);
      entries_.insert_or_assign(std::move(key), std::move(value));
      while (order_.size() > capacity_) {
        entries_.erase(order_.front());
        order_.pop_front();
      }
    }
    Value* Find(std::string_view key) {
      const auto found = entries_.find(std::string(key));
      return found == entries_.end() ? nullptr : &found->second;
    }
    void Erase(std::string_view key) { entries_.erase(std::string(key)); }
    void Clear() {
      entries_.clear();
      order_.clear();
    }

   private:
    std::size_t capacity_;
    std::unordered_map<std::string, Value> entries_;
    std::deque<std::string> order_;
  };

  struct Challenge {
    std::string Account;
    int AnswersLeft = 5;
  };

  std::mutex mutex_;
  Table<Clock::time_point> formKeys_{4096};
  Table<Challenge> challenges_{1024};
  Table<std::string> signIns_{4096};   // sign-in cookie value -> account
  Table<std::string> sessions_{4096};  // session token value -> account
  Table<MediaGrant> mediaTokens_{65536};  // song-bytes token -> account and song id
};

}  // namespace LocalService
