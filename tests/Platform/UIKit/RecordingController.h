#pragma once
// A view controller of any kind that writes "<name> <callback>" into a
// shared log for each view-loading, appearance and rotation callback, and
// answers rotation requests from a settable set.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/UIKit/UIViewController.h"

namespace UIKit {

using EventLog = std::vector<std::string>;

template <typename Base>
class Recording : public Base {
 public:
  template <typename... Args>
  Recording(std::string name, EventLog& log, Args&&... args)
      : Base(std::forward<Args>(args)...), name_(std::move(name)), log_(log) {}

  void ViewDidLoad() override {
    Base::ViewDidLoad();
    Note("load");
  }
  void ViewWillAppear(bool animated) override {
    Base::ViewWillAppear(animated);
    Note("will-appear");
    if (onWillAppear) onWillAppear();
  }
  void ViewDidAppear(bool animated) override {
    Base::ViewDidAppear(animated);
    Note("did-appear");
    if (onDidAppear) onDidAppear();
  }
  void ViewWillDisappear(bool animated) override {
    Base::ViewWillDisappear(animated);
    Note("will-disappear");
  }
  void ViewDidDisappear(bool animated) override {
    Base::ViewDidDisappear(animated);
    Note("did-disappear");
  }
  void DidRotateFromInterfaceOrientation(UIInterfaceOrientation from) override {
    Base::DidRotateFromInterfaceOrientation(from);
    Note("did-rotate");
  }
  // Asked only when `rotations` is set; otherwise the base answers.
  bool ShouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) override {
    Note("asked");
    if (!answerRotation) return Base::ShouldAutorotateToInterfaceOrientation(orientation);
    return rotations.contains(orientation);
  }

  bool answerRotation = false;
  std::set<UIInterfaceOrientation> rotations;
  std::function<void()> onWillAppear;
  std::function<void()> onDidAppear;

 private:
  void Note(const char* what) { log_.push_back(name_ + " " + what); }

  std::string name_;
  EventLog& log_;
};

using RecordingController = Recording<UIViewController>;

}  // namespace UIKit
