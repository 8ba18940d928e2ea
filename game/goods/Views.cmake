target_sources(game PRIVATE
  InventoryFillRateView.cpp
  ItemAnimations.cpp
  UILookAtCamera.cpp
)
