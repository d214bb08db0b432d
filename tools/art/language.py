def pictures():
    return []
def write_plist(d):
    pass
