#pragma once
// Stands in for the platform's polyline view: the path view that stands for
// an MKPolyline. Views that build their path themselves start from the plain
// constructor, unbound. Main thread only.

#include "Platform/MapKit/MKOverlayPathView.h"
#include "Platform/MapKit/MKPolyline.h"

namespace MapKit {

class MKPolylineView : public MKOverlayPathView {
 public:
  MKPolylineView(UIKit::ViewKey key) : MKOverlayPathView(key) {}
  explicit MKPolylineView(UIKit::ViewKey key, std::shared_ptr<const MKPolyline> polyline)
      : MKOverlayPathView(key, std::move(polyline)) {}
};

}  // namespace MapKit
