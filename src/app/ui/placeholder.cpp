// Replaced by the main frame.
