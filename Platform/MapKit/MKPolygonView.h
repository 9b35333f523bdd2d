#pragma once
// Stands in for the platform's polygon view: the path view that stands for
// an MKPolygon. Views that build their path themselves start from the plain
// constructor, unbound. Main thread only.

#include "Platform/MapKit/MKOverlayPathView.h"
#include "Platform/MapKit/MKPolygon.h"

namespace MapKit {

class MKPolygonView : public MKOverlayPathView {
 public:
  MKPolygonView(UIKit::ViewKey key) : MKOverlayPathView(key) {}
  explicit MKPolygonView(UIKit::ViewKey key, std::shared_ptr<const MKPolygon> polygon)
      : MKOverlayPathView(key, std::move(polygon)) {}
};

}  // namespace MapKit
