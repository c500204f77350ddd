// Device contexts: placeholder until the layer lands.
