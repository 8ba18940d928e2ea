# sources of the goods generator
