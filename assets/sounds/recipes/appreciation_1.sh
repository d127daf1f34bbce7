# Spoken praise: "Great!"
say "$out" "Great!"
