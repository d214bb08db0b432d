def textures():
    return []
def write_all(p, i):
    pass
