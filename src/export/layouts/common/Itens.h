#pragma once
// The current-account writers every year shares, one group per file, with
// the variants a year's table may choose instead.

#include "export/layouts/common/ItensContaCorrente.h"

#include <optional>

namespace orb::exporta::itens {

// By type number 0 to 21; null for a type without writer. The current
// layout's choices.
const EscritorItem *Escritor(int tipo);

// (1): how a pension fund's (entity type 8) group "001" without complement
// gets 1111: its group as stored, zero-filled as the file writes it (a
// stored "1" counts), or not at all.
enum class GrupoTipo8 { Texto, Formatado, Nenhum };
const EscritorItem *Disponibilidade(GrupoTipo8 regra);
// (10) with its missing-kind refusal under another section; without
// comAnulado (the layouts up to 2020) five children, the unit first as
// cc:codigoUnidOrcamentaria and no annulled commitment.
const EscritorItem *AnulacaoEmpenho(int secao, bool comAnulado = true);
// (11) summed by the type's columns, or with agrupa false one item per
// journal line (the layouts up to 2020).
const EscritorItem *LiquidacaoEmpenho(bool agrupa);
// (15) without cc:numeroDocuHabil when documentoHabil is false (2020).
const EscritorItem *LiquidacaoRP(bool documentoHabil);

// (2), (12), (16) with the bank account's class by the line's chart
// account (investments "2", else "1") instead of its recorded kind.
const EscritorItem *ClassePelaConta(int tipo);
QString ExpressaoClassePelaConta();
const EscritorItem *DomicilioPelaConta();
// (20) one item per journal line, the consignment movement without the
// reversal flag; with tipoExtra the withholding kind falls back on the
// extra-budget account's. semRetencao, the layouts up to 2021: neither
// withholding kind nor creditor (the lists do not carry them), and a line
// without date falls in December (tipoExtra has then nothing to act on).
const EscritorItem *CompetenciaPorLinha(bool tipoExtra, bool semRetencao = false);

// How (2), (12) and (16) send the bank account. Cortado: the agency's last
// four characters (4), the account with a one-digit check digit (10).
// Cadastro, the layouts up to 2021: agency (6) and account with any check
// digit (12) whole, and the kind as recorded, else the bank-account
// register's for the line's account.
enum class Banco { Cortado, Cadastro };
QString CodigoAgencia(const ItemContexto &c, Banco banco);
QString NumeroContBancaria(const ItemContexto &c, Banco banco);
// Banco::Cadastro's kind of an account of a bank other than "000": none
// when the line has neither kind nor account.
std::optional<QString> ClasseCadastro(ItemContexto &c);
// (2), (12), (16) with Banco::Cadastro; the domicile's complement of a line
// without one by the older groups (410, 420), and "0" a complement as any.
// agrupa false: (12) one item per journal line (the layouts up to 2020).
const EscritorItem *BancoCadastro(int tipo, bool agrupa = true);
const EscritorItem *DomicilioCadastro();
// (3) with the creditor's document judged by its check digits.
const EscritorItem *CredorValidado();
// (4), (5), (6) with the court's revenue code whole (not cut to 8).
const EscritorItem *ReceitaInteira(int tipo);
// (17) with the creditor's digits only when the supplier register holds a
// taxpayer number for it (else zeros).
const EscritorItem *CreditosPeloFornecedor();
// (17) with the creditor's digits always, no zeros (2020).
const EscritorItem *CreditosSoDigitos();

const EscritorItem *Genericos(int tipo);     // (0), (21), (1), (2), (3)
const EscritorItem *Orcamentarios(int tipo); // (4) to (10)
const EscritorItem *Execucao(int tipo);      // (11) to (20)

// "gen:ioc" of the funding source: the row's use identifier unless it is
// empty or "0" ("1").
QString ioc(const ItemContexto &c);

} // namespace orb::exporta::itens
