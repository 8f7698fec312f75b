#pragma once
// The typing translator's entry in the panel's component list
// (HKLM Software\Varnel\Quorin\Component\QnKeyra.Application\Info0).

void RegisterKeyraComponents();
void UnregisterKeyraComponents();
