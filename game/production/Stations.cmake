# sources of the product spawner stations
