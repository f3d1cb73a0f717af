Tambourelle demo disc: home-button overlay layout placeholder (homeBtn_GER).
