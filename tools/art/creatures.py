def all_skeletons():
    return []
