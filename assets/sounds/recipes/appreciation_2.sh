# Spoken praise: "Well done!"
say "$out" "Well done!"
