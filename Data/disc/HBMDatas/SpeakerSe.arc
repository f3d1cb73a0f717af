Tambourelle demo disc: remote speaker sounds placeholder.
