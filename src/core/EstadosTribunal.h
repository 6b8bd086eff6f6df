#pragma once
// Which court system the current client belongs to, from its CADCLI row.

class TCadCli;

// The client context the answers read (the central module's); null: no client.
void DefineClienteAtual(TCadCli *cadcli);
TCadCli *ClienteAtual();

bool UsaPCASP();
bool EstadoPA();
bool EstadoPR(); // from 2012 on
bool EstadoTO();
bool EstadoAL();
bool EstadoPE();
bool EstadoQZ();
bool EstadoRR();
bool EstadoPB();
bool EstadoSE();
bool EstadoMA();
bool EstadoMG();
bool EstadoMT();
bool EstadoRS();
bool EstadoRO();
bool EstadoCE();
