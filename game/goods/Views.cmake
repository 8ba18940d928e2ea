# sources of the item animations and the fill label
